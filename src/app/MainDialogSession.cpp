// What the window keeps from one run to the next besides the settings: the play list
// (playlists/CurrentPlayList.h), the window's place and size and the positions of the
// two bars between the lists.

#include "app/MainDialog.h"

#include "controls/CResizeCtrl.h"
#include "controls/CSplitBar.h"
#include "controls/WindowPlacement.h"
#include "library/SongLibrary.h"
#include "playlists/CurrentPlayList.h"
#include "settings/RegistrySettings.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The window's place and size (when it was neither maximised nor full screen) and the bars.
const QString kWindowKey = QStringLiteral("Main Window\\");
const QString kLeft = QStringLiteral("Left"); // the frame's corner, signed
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kPlayListBar = QStringLiteral("PlayListBar"); // 1171, its top edge
const QString kLibraryBar = QStringLiteral("LibraryBar");   // 1072, its left edge

} // namespace

void CMainDialog::ConnectSessionKeeping()
{
    m_pCurrentPlayList = std::make_unique<CurrentPlayList>(
        CurrentPlayList::Deps { *m_pPlayListModel, *m_pPlayListCommands, m_pLibrary->m_arrSongs, m_services.messages,
                                *m_pFileWriter, m_services.clock, m_services.paths });
}

void CMainDialog::RestoreWindowPlacement()
{
    CRegistrySettings reg(m_settingsStore);
    if (!reg.OpenKey(RegRoot::LocalMachine, spinhallKeyRoot() + kWindowKey))
        return;
    // Stored pixels as a widget can take them, before any arithmetic on them.
    const auto pixels = [](std::uint32_t stored) { return int(std::min<std::uint32_t>(stored, QWIDGETSIZE_MAX)); };
    std::uint32_t width = 0, height = 0, left = 0, top = 0;
    const bool sized = reg.ReadDword(kWidth, width) && reg.ReadDword(kHeight, height);
    std::optional<QPoint> corner;
    if (reg.ReadDword(kLeft, left) && reg.ReadDword(kTop, top))
        corner = QPoint(std::int32_t(left), std::int32_t(top)); // stored as two's complement
    if (sized || corner) {
        QList<QRect> screens;
        if (const QScreen* primary = QGuiApplication::primaryScreen())
            screens << primary->availableGeometry();
        for (const QScreen* s : QGuiApplication::screens())
            if (s != QGuiApplication::primaryScreen())
                screens << s->availableGeometry();
        // Never below the design size, never beyond the screen, never off the screens.
        const WindowPlace place = placeOnScreens(
            corner, sized ? QSize(pixels(width), pixels(height)) : size(), screens, minimumSize());
        resize(place.size);
        if (place.corner)
            move(*place.corner);
        // A hidden window gets its resize event when shown: lay the controls out now,
        // so that the bars below are placed among them.
        m_pResize->OnSize(place.size);
    }
    std::uint32_t position = 0;
    if (reg.ReadDword(kLibraryBar, position))
        m_controls.vBar->MoveTo(pixels(position));
    if (reg.ReadDword(kPlayListBar, position))
        m_controls.hBar->MoveTo(pixels(position));
}

void CMainDialog::SaveWindowPlacement()
{
    // A maximised window's size and bars mean nothing for a normal one: the last normal
    // placement stays.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    CRegistrySettings reg(m_settingsStore);
    if (!reg.OpenOrCreate(kWindowKey))
        return;
    reg.WriteDword(kLeft, std::uint32_t(pos().x()));
    reg.WriteDword(kTop, std::uint32_t(pos().y()));
    reg.WriteDword(kWidth, std::uint32_t(width()));
    reg.WriteDword(kHeight, std::uint32_t(height()));
    reg.WriteDword(kLibraryBar, std::uint32_t(std::max(0, m_controls.vBar->Position())));
    reg.WriteDword(kPlayListBar, std::uint32_t(std::max(0, m_controls.hBar->Position())));
    reg.Close();
    m_settingsStore.sync();
}
