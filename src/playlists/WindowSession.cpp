/*
 * Loads and stores the main window's place as numbers under one settings key. Read starts from an
 * empty session and fills in a part only when its values are found, so a missing key or value
 * leaves that part absent instead of failing. Save writes everything in one go and syncs the store
 * at the end.
 */
#include "playlists/WindowSession.h"

#include "settings/RegistrySettings.h"

#include <algorithm>
#include <cstdint>

namespace {

const QString kWindowKey = QStringLiteral("Main Window\\");
const QString kLeft = QStringLiteral("Left"); // the frame's corner, signed
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kPlayListBar = QStringLiteral("PlayListBar");
const QString kLibraryBar = QStringLiteral("LibraryBar");

// Stored pixels as a widget can take them, before any arithmetic on them.
int pixels(std::uint32_t stored)
{
    // The limit is applied while the value is still unsigned: 0xFFFFFFFF becomes 16777215, whereas
    // a cast first would make it -1 and slip under the limit.
    return int(std::min<std::uint32_t>(stored, WindowSession::kMaxPixels));
}

std::optional<int> readPixels(CRegistrySettings& reg, const QString& name)
{
    std::uint32_t value = 0;
    if (!reg.ReadDword(name, value))
        return std::nullopt;
    return pixels(value);
}

} // namespace

WindowSession WindowSession::Read(SettingsStore& store)
{
    WindowSession session;
    CRegistrySettings reg(store);
    if (!reg.OpenKey(RegRoot::LocalMachine, spinhallKeyRoot() + kWindowKey))
        return session;
    std::uint32_t width = 0, height = 0, left = 0, top = 0;
    if (reg.ReadDword(kWidth, width) && reg.ReadDword(kHeight, height))
        session.size = QSize(pixels(width), pixels(height));
    // The corner is not limited like the size, because negative values are legitimate here:
    // 0xFFFFFF9C reads back as -100.
    if (reg.ReadDword(kLeft, left) && reg.ReadDword(kTop, top))
        session.corner = QPoint(std::int32_t(left), std::int32_t(top)); // stored as two's complement
    session.libraryBar = readPixels(reg, kLibraryBar);
    session.playListBar = readPixels(reg, kPlayListBar);
    return session;
}

void WindowSession::Save(SettingsStore& store) const
{
    CRegistrySettings reg(store);
    if (!reg.OpenOrCreate(kWindowKey))
        return;
    const QPoint at = corner.value_or(QPoint());
    const QSize client = size.value_or(QSize());
    reg.WriteDword(kLeft, std::uint32_t(at.x()));
    reg.WriteDword(kTop, std::uint32_t(at.y()));
    reg.WriteDword(kWidth, std::uint32_t(client.width()));
    reg.WriteDword(kHeight, std::uint32_t(client.height()));
    // Raised to 0 before the cast, since -5 would be stored as 4294967291 and read back as
    // 16777215.
    reg.WriteDword(kLibraryBar, std::uint32_t(std::max(0, libraryBar.value_or(0))));
    reg.WriteDword(kPlayListBar, std::uint32_t(std::max(0, playListBar.value_or(0))));
    reg.Close();
    store.sync();
}
