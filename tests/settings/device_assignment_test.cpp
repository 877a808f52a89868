// Device indexes of the configuration dialog and of start-up, the values the dialog
// reads and writes, and the music folders.

#include "settings/AppSettings.h"
#include "settings/DeviceAssignment.h"
#include "settings/MusicFolders.h"
#include "settings/RegistrySettings.h"
#include "support/TestHome.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

// The primary driver is entry 0 and is included in the device counts used below.
const QStringList threeCards { "Primary Sound Driver", "Card One", "Card Two" };

// The options that opening the dialog must leave in the file. The device ports are not among them,
// because a missing port has to stay missing until OK.
const char* const kOptionKeys[] = {
    "Configuration Options/SearchCdromDrives", "Configuration Options/SearchNetworkDrives",
    "Configuration Options/SearchRemovableDrives", "Configuration Options/RandomListFill",
    "Configuration Options/AutoMix", "Configuration Options/PitchMatch", "Configuration Options/BPMPlay",
};

} // namespace

TEST(DeviceAssignment, DialogSelectionOfEachBox)
{
    using Stored = std::optional<std::uint32_t>;
    struct Case {
        PlayerDevice which;
        Stored stored;
        int count;
        int selected;
    };
    // The result -1 means no entry is selected, as with a single device and nothing stored, or
    // with an empty list whatever is stored. A stored index past the end selects entry 0 and not
    // the default: 7 of 3 gives 0, where an unset headphone gives 2. 0xFFFFFFFF would be -1 as a
    // signed number and slip under the count, so it has to be compared unsigned.
    const Case cases[] = {
        // Nothing stored: the defaults by the number of devices.
        { PlayerDevice::Main, {}, 3, 1 },
        { PlayerDevice::Headphone, {}, 3, 2 },
        { PlayerDevice::Main, {}, 2, 1 },
        { PlayerDevice::Headphone, {}, 2, 1 },
        { PlayerDevice::Main, {}, 1, -1 },
        { PlayerDevice::Headphone, {}, 1, -1 },
        { PlayerDevice::Main, {}, 0, -1 },
        // Stored: used while it is in the list, else entry 0.
        { PlayerDevice::Headphone, Stored(7), 3, 0 },
        { PlayerDevice::Main, Stored(2), 3, 2 },
        { PlayerDevice::Main, Stored(0), 3, 0 },
        { PlayerDevice::Main, Stored(0xFFFFFFFF), 3, 0 },
        { PlayerDevice::Headphone, Stored(1), 0, -1 },
    };
    for (const Case& c : cases) {
        // 999 only marks an unset value in the failure text; it takes no part in the check.
        EXPECT_EQ(DialogSelection(c.which, c.stored, c.count), c.selected)
            << (c.which == PlayerDevice::Main ? "main " : "headphone ") << c.stored.value_or(999) << " of " << c.count;
    }
}

TEST(DeviceAssignment, StartupUsesTheStoredIndexesOnlyWhenBothAreSet)
{
    struct Case {
        std::uint32_t main, headphone;
        DeviceIndexes expected;
    };
    // A 0 counts as not set, and one 0 discards both ports: { 0, 1 } becomes { 1, 2 } even though
    // the headphone's 1 was a valid index.
    const Case cases[] = {
        { 2, 1, { 2, 1 } },
        { 0, 1, { 1, 2 } }, // the primary driver stored for the main player: defaults for both
        { 0, 2, { 1, 2 } },
        { 2, 0, { 1, 2 } },
    };
    for (const Case& c : cases) {
        AppSettings s;
        s.mainSoundCardPort = c.main;
        s.headphoneSoundCardPort = c.headphone;
        const DeviceIndexes used = StartupDevices(s, threeCards);
        EXPECT_EQ(used.main, c.expected.main) << c.main << "/" << c.headphone;
        EXPECT_EQ(used.headphone, c.expected.headphone) << c.main << "/" << c.headphone;
    }
}

TEST(DeviceAssignment, OpeningReadsStoredValuesOverMemoryAndSeedsTheMissingOnes)
{
    TestHome home;
    const QString ini = home.paths().settingsFile();
    {
        // Closed at the end of the block so that the values are in the file before the store opens
        // it.
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("Configuration Options/AutoMix", 0);
        s.setValue("Configuration Options/SearchNetworkDrives", 1);
        s.setValue("Headphone Player/SoundCardPort", 7);
    }
    AppSettings settings;
    settings.PitchMatch = false; // in memory only: seeded as it stands
    StoredDevices stored;
    {
        SettingsStore store(ini);
        stored = ReadConfiguration(store, settings);
    }
    EXPECT_FALSE(settings.AutoMix);
    EXPECT_TRUE(settings.SearchNetworkDrives);
    EXPECT_FALSE(settings.PitchMatch);
    // The port comes back as stored, without a range check; for three devices it is
    // DialogSelection that turns this 7 into entry 0.
    EXPECT_EQ(stored.headphone, std::optional<std::uint32_t>(7));
    // A missing port is reported as no value and, unlike the options, is not seeded. Writing a
    // default here would make it look like a choice the user had made.
    EXPECT_FALSE(stored.main.has_value());
    const QSettings after(ini, QSettings::IniFormat);
    for (const char* key : kOptionKeys)
        EXPECT_TRUE(after.contains(key)) << key;
    // A missing key would also read as 0, so this proves something only together with the contains
    // loop above.
    EXPECT_EQ(after.value("Configuration Options/PitchMatch").toInt(), 0);
    EXPECT_FALSE(after.contains("Main Player/SoundCardPort"));
}

TEST(DeviceAssignment, OkWritesTheDevicesAndEveryOption)
{
    TestHome home;
    const QString ini = home.paths().settingsFile();
    // Fields not set here keep their constructed values, and the option table below relies on
    // them; BPMPlay and BeatMatch are turned off to show that changes reach the file.
    AppSettings s;
    s.mainSoundCardPort = 2;
    s.mainSoundCard = "Card Two";
    s.headphoneSoundCardPort = 1;
    s.headphoneSoundCard = "Card One";
    s.BPMPlay = false;
    s.BeatMatch = false;
    {
        SettingsStore store(ini);
        // The last argument decides whether the device keys are written; the second call passes
        // false.
        WriteConfiguration(store, s, true);
    }
    {
        const QSettings after(ini, QSettings::IniFormat);
        EXPECT_EQ(after.value("Main Player/SoundCardPort").toInt(), 2);
        EXPECT_EQ(after.value("Main Player/SoundCard").toString(), "Card Two");
        EXPECT_EQ(after.value("Headphone Player/SoundCardPort").toInt(), 1);
        EXPECT_EQ(after.value("Headphone Player/SoundCard").toString(), "Card One");
        const std::pair<const char*, int> options[] = {
            { "SearchCdromDrives", 1 }, { "SearchNetworkDrives", 0 }, { "SearchRemovableDrives", 1 },
            { "RandomListFill", 1 },    { "AutoMix", 1 },             { "PitchMatch", 1 },
            { "BPMPlay", 0 },           { "BeatMatch", 0 },
        };
        for (const auto& [name, value] : options)
            EXPECT_EQ(after.value(QStringLiteral("Configuration Options/") + name).toInt(), value) << name;
    }

    // Without any device the device keys are left as they are.
    s.mainSoundCardPort = 0;
    {
        SettingsStore store(ini);
        // The port in memory is now 0 while the file holds 2, so finding 2 afterwards shows that
        // the key was not touched.
        WriteConfiguration(store, s, false);
    }
    EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value("Main Player/SoundCardPort").toInt(), 2);
}

TEST(MusicFolders, WrittenInOrderAndTheRestRemoved)
{
    TestHome home;
    const QString ini = home.paths().settingsFile();
    // At 308 characters this is longer than the 250 that make a sound effect unreadable in the
    // settings tests; folders must come back whole.
    const QString deep = "/media/" + QString(300, 'x'); // longer than a registry string
    // The store stays open throughout, so the QSettings checks below need each write to be visible
    // outside it at once.
    SettingsStore store(ini);
    writeMusicFolders(store, { "/home/dj/Music", "/media/usb/sets", deep });
    EXPECT_EQ(readMusicFolders(store), QStringList({ "/home/dj/Music", "/media/usb/sets", deep }));

    // Going from three folders to one must remove Folder2 and Folder3 as well as rewrite Folder1;
    // a leftover key would bring a dropped folder back on the next read.
    writeMusicFolders(store, { "/media/usb/sets" });
    EXPECT_EQ(readMusicFolders(store), QStringList { "/media/usb/sets" });
    EXPECT_FALSE(QSettings(ini, QSettings::IniFormat).contains("Music Folders/Folder2"));

    // An empty list is a valid state and must remove even Folder1.
    writeMusicFolders(store, {});
    EXPECT_TRUE(readMusicFolders(store).isEmpty());
    EXPECT_FALSE(QSettings(ini, QSettings::IniFormat).contains("Music Folders/Folder1"));
}
