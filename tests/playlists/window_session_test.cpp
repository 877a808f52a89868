// The window's place kept between runs, as stored values: what a run saves the next one
// reads, a corner left of or above the primary screen included, and what a damaged or
// partial store gives back.

#include "playlists/WindowSession.h"
#include "settings/RegistrySettings.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Dwords = std::vector<std::pair<const char*, std::uint32_t>>;

// Writes the raw values under the window's key without going through WindowSession::Save, so a
// test can store halves of a pair and numbers that Save would not produce. A failed assertion
// leaves only this helper, not the test that called it.
void storeDwords(SettingsStore& store, const Dwords& values)
{
    CRegistrySettings reg(store);
    ASSERT_TRUE(reg.OpenOrCreate(QStringLiteral("Main Window\\")));
    for (const auto& [name, value] : values)
        ASSERT_TRUE(reg.WriteDword(QString::fromLatin1(name), value));
}

} // namespace

TEST(WindowSession, WhatOneRunSavesTheNextReads)
{
    TestHome home;
    SettingsStore store(home.paths().settingsFile());
    EXPECT_FALSE(WindowSession::Read(store).size); // a first start: nothing
    WindowSession { QPoint(-1280, -20), QSize(1100, 800), 412, 377 }.Save(store);

    // A second store on the same file stands for the next run, so the values must have reached the
    // disk and not just the first store's memory.
    SettingsStore reopened(home.paths().settingsFile());
    const WindowSession read = WindowSession::Read(reopened);
    EXPECT_EQ(read.corner, QPoint(-1280, -20));
    EXPECT_EQ(read.size, QSize(1100, 800));
    EXPECT_EQ(read.libraryBar, 412);
    EXPECT_EQ(read.playListBar, 377);
}

TEST(WindowSession, ANegativeBarIsSavedAsZero)
{
    TestHome home;
    SettingsStore store(home.paths().settingsFile());
    // Stored as an unsigned 32-bit number, -3 would turn into 4294967293, so negative bars are
    // raised to 0 before they are written.
    WindowSession { QPoint(0, 0), QSize(1024, 720), -3, -1 }.Save(store);
    const WindowSession read = WindowSession::Read(store);
    EXPECT_EQ(read.libraryBar, 0);
    EXPECT_EQ(read.playListBar, 0);
}

TEST(WindowSession, PartialOrOversizedStoresAreReadSafely)
{
    // An empty optional means that the value must be absent after reading. Pairs count only when
    // whole, and each on its own: a lone Left is dropped while the size beside it is kept. Sizes
    // are read as unsigned, so 0x80000000 is cut to kMaxPixels and not taken for a negative
    // number, whereas corners are signed and 0xFFFFFF00 is -256.
    const struct {
        const char* name;
        Dwords stored;
        std::optional<QPoint> corner;
        std::optional<QSize> size;
        std::optional<int> libraryBar;
    } cases[] = {
        { "a width without a height is no size", { { "Width", 900 } }, {}, {}, {} },
        { "a left without a top is no corner", { { "Left", 10 }, { "Width", 900 }, { "Height", 700 } }, {},
          QSize(900, 700), {} },
        { "the largest values are cut to what a window takes",
          { { "Width", 0xFFFFFFFFu }, { "Height", 0x80000000u }, { "LibraryBar", 0xFFFFFFFFu } }, {},
          QSize(WindowSession::kMaxPixels, WindowSession::kMaxPixels), WindowSession::kMaxPixels },
        { "a corner is signed", { { "Left", 0xFFFFFFFFu }, { "Top", 0xFFFFFF00u } }, QPoint(-1, -256), {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each case keeps the values of one from filling the gaps of the next.
        TestHome home;
        SettingsStore store(home.paths().settingsFile());
        storeDwords(store, c.stored);
        const WindowSession read = WindowSession::Read(store);
        EXPECT_EQ(read.corner, c.corner);
        EXPECT_EQ(read.size, c.size);
        EXPECT_EQ(read.libraryBar, c.libraryBar);
        // No case stores this bar, so it has to stay empty throughout.
        EXPECT_FALSE(read.playListBar);
    }
}
