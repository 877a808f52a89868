/*
 * Checks how settings are loaded at start-up and saved at close, using INI files in a temporary
 * home. Most tests plant values with QSettings or start from no file, run load(), and then compare
 * both the returned settings and what the file now holds, because loading also writes defaults and
 * corrections back. Whoever writes the file must be finished before the next reader opens it,
 * which is why the writers sit in blocks of their own. The later tables feed in damaged numbers
 * and file names that are not text, and the last test repeats start and close to show that nothing
 * drifts.
 */
#include "platform/FileNames.h"
#include "platform/Messages.h"
#include "settings/AppSettings.h"
#include "settings/MusicFolders.h"
#include "settings/RegistrySettings.h"
#include "support/TestHome.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Entry 0 is the primary driver and the cards start at 1, so the default ports 1 and 2 are direct
// indexes into this list.
const QStringList threeCards { "Primary Sound Driver", "Card One", "Card Two" };

// Everything one load leaves behind. The messages are kept so that a test can check that none was
// shown.
struct Loaded {
    AppSettings settings;
    ScriptedMessages messages;
    bool ok = false;
};

// The store exists only inside this call, so it is already gone when a test looks at the file.
Loaded load(const QString& ini, const QStringList& devices)
{
    Loaded l;
    SettingsStore store(ini);
    l.ok = LoadSettings(store, devices, l.messages, l.settings);
    return l;
}

// Reads the file with plain QSettings and not through SettingsStore, so the key names on disk are
// tested too. A missing key gives an invalid value, which turns into an empty text or the number
// 0.
QVariant stored(const QString& ini, const QString& key)
{
    return QSettings(ini, QSettings::IniFormat).value(key);
}

} // namespace

TEST(LoadSettings, FirstRunSeedsEveryValueWithItsDefault)
{
    TestHome home;
    const QString ini = home.paths().settingsFile();
    const Loaded l = load(ini, threeCards);
    ASSERT_TRUE(l.ok);
    EXPECT_TRUE(l.messages.shown.isEmpty());
    EXPECT_EQ(l.settings.mainSoundCardPort, 1u);
    EXPECT_EQ(l.settings.headphoneSoundCardPort, 2u);

    const QList<std::pair<QString, QVariant>> expected {
        { "Configuration Options/Att", 30 },
        { "Configuration Options/RandomListFill", 1 },
        { "Configuration Options/AutoMix", 1 },
        { "Configuration Options/PitchMatch", 1 },
        { "Configuration Options/BeatMatch", 1 },
        { "Configuration Options/BPMPlay", 1 },
        { "Configuration Options/StartMixTime", 6 },
        { "Configuration Options/SearchCdromDrives", 1 },
        { "Configuration Options/SearchNetworkDrives", 0 },
        { "Configuration Options/SearchRemovableDrives", 1 },
        { "Configuration Options/MinBpm", 88 },
        { "Configuration Options/MaxBpm", 175 },
        { "Configuration Options/SkipSilence", 1 },
        { "Configuration Options/LevelLoudness", 1 },
        { "Configuration Options/TargetLoudness", -18 },
        { "Main Player/SoundCardPort", 1 },
        { "Main Player/SoundCard", "Card One" },
        { "Headphone Player/SoundCardPort", 2 },
        { "Headphone Player/SoundCard", "Card Two" },
        { "SoundEffects/SoundEffect1", "Empty" },
        { "SoundEffects/SoundEffect16", "Empty" },
    };
    // Compared as text, because an INI file gives back strings. This also tells a missing key from
    // a stored 0: the first gives an empty text, the second "0".
    for (const auto& [key, value] : expected)
        EXPECT_EQ(stored(ini, key).toString(), value.toString()) << key.toStdString();
}

TEST(LoadSettings, DeviceDefaultsFollowTheNumberOfDevices)
{
    struct Case {
        QStringList devices;
        std::uint32_t main, headphone;
        QString mainDescription;
    };
    // Three entries give ports 1 and 2, and two make both players share 1. With the primary driver
    // alone both ports are 0 and the description stays empty, although entry 0 has a name.
    const QList<Case> cases {
        { threeCards, 1, 2, "Card One" },
        { { "Primary Sound Driver", "Card One" }, 1, 1, "Card One" },
        { { "Primary Sound Driver" }, 0, 0, "" },
    };
    for (const Case& c : cases) {
        // Each case needs its own home: the first load writes its ports to the file, and the next
        // would take them as stored values instead of working out defaults.
        TestHome home;
        const Loaded l = load(home.paths().settingsFile(), c.devices);
        EXPECT_EQ(l.settings.mainSoundCardPort, c.main) << c.devices.size();
        EXPECT_EQ(l.settings.headphoneSoundCardPort, c.headphone) << c.devices.size();
        EXPECT_EQ(l.settings.mainSoundCard, c.mainDescription);
    }
}

TEST(LoadSettings, NoDeviceShowsTheMessageAndWritesNothing)
{
    TestHome home;
    const QString ini = home.paths().settingsFile();
    const Loaded l = load(ini, {});
    EXPECT_FALSE(l.ok);
    // Stops the test when the count is wrong, so that shown[0] below is not read from an empty
    // list.
    ASSERT_EQ(l.messages.shown.size(), 1);
    EXPECT_EQ(l.messages.shown[0].text, noSoundcardsMessage());
    // The settings keep the values they were constructed with, here 30 for Att.
    EXPECT_EQ(l.settings.Att, 30u);
    // The file must hold no key at all, so the device check has to come before any default is
    // written.
    EXPECT_TRUE(QSettings(ini, QSettings::IniFormat).allKeys().isEmpty());
}

TEST(LoadSettings, StoredValuesWinAndMissingOnesAreSeeded)
{
    TestHome home;
    const QString ini = home.paths().settingsFile();
    {
        // The block ends the QSettings object, which writes its values out before load opens the
        // file.
        QSettings s(ini, QSettings::IniFormat);
        // The planted values differ from the defaults, 1 against 0 here and 9 against 6 below;
        // otherwise a load that ignored the file would pass as well.
        s.setValue("Configuration Options/SearchNetworkDrives", 1);
        s.setValue("Configuration Options/StartMixTime", 9);
        s.setValue("SoundEffects/SoundEffect3", "/music/horn.mp3");
        s.setValue("SoundEffects/SoundEffect4", QString(250, 'x'));
    }
    const Loaded l = load(ini, threeCards);
    EXPECT_TRUE(l.settings.SearchNetworkDrives);
    EXPECT_TRUE(l.settings.SearchRemovableDrives);
    EXPECT_EQ(l.settings.StartMixTime, 9u);
    // Keys count from 1 and the array from 0, so SoundEffect3 lands in effects[2].
    EXPECT_EQ(l.settings.effects[2], "/music/horn.mp3");
    // Too long to read: the button keeps "Empty".
    EXPECT_EQ(l.settings.effects[3], "Empty");
    EXPECT_EQ(stored(ini, "Configuration Options/SearchRemovableDrives").toInt(), 1);
    EXPECT_EQ(stored(ini, "Configuration Options/SearchNetworkDrives").toInt(), 1);
}

TEST(LoadSettings, AnIndexBeyondTheDeviceListFallsBackAndIsWrittenBack)
{
    TestHome home;
    const QString ini = home.paths().settingsFile();
    {
        QSettings s(ini, QSettings::IniFormat);
        // Three devices allow 0 to 2, so 5 is replaced by the main default 1. The headphone's
        // stored 1 is valid and must survive, though its own default would be 2.
        s.setValue("Main Player/SoundCardPort", 5);
        s.setValue("Headphone Player/SoundCardPort", 1);
    }
    const Loaded l = load(ini, threeCards);
    EXPECT_EQ(l.settings.mainSoundCardPort, 1u);
    EXPECT_EQ(l.settings.headphoneSoundCardPort, 1u);
    // The file has to hold the corrected port as well, so the next start no longer meets the 5.
    EXPECT_EQ(stored(ini, "Main Player/SoundCardPort").toInt(), 1);
}

TEST(SaveSettingsAtClose, WritesEffectsStartMixTimeAndAtt)
{
    TestHome home;
    const QString ini = home.paths().settingsFile();
    AppSettings s;
    s.effects[0] = "/music/air horn.mp3";
    s.StartMixTime = 12;
    s.Att = 55;
    {
        // The store is closed before the checks read the file. Effects never assigned are written
        // too, as "Empty".
        SettingsStore store(ini);
        SaveSettingsAtClose(store, s);
    }
    EXPECT_EQ(stored(ini, "SoundEffects/SoundEffect1").toString(), "/music/air horn.mp3");
    EXPECT_EQ(stored(ini, "SoundEffects/SoundEffect16").toString(), "Empty");
    EXPECT_EQ(stored(ini, "Configuration Options/StartMixTime").toInt(), 12);
    EXPECT_EQ(stored(ini, "Configuration Options/Att").toInt(), 55);
}

TEST(LoadSettings, StoredNumbersAreBroughtIntoTheirRangesAsTheyAreRead)
{
    // Hand-edited or damaged files: nothing may wrap into a small number or reach the
    // mix arithmetic and the sliders outside the range they work in.
    struct Case {
        const char* key;
        const char* stored;
        // A pointer to a member lets one loop check different fields: l.settings.*c.field reads
        // whichever the row names.
        std::uint32_t AppSettings::*field;
        std::uint32_t expected;
    };
    // Out-of-range numbers go to the nearest end: Att to 0 or 100, StartMixTime to 3 or 22. MaxBpm
    // depends on MinBpm, which has its default 88 here: 88 is raised to 89 and 400 is cut to 2 x
    // 88 = 176.
    const Case cases[] {
        { "Configuration Options/Att", "100", &AppSettings::Att, 100 },
        { "Configuration Options/Att", "101", &AppSettings::Att, 100 },
        { "Configuration Options/Att", "99999999999", &AppSettings::Att, 100 },
        { "Configuration Options/Att", "-5", &AppSettings::Att, 0 },
        { "Configuration Options/StartMixTime", "3", &AppSettings::StartMixTime, 3 },
        { "Configuration Options/StartMixTime", "22", &AppSettings::StartMixTime, 22 },
        { "Configuration Options/StartMixTime", "0", &AppSettings::StartMixTime, 3 },
        { "Configuration Options/StartMixTime", "23", &AppSettings::StartMixTime, 22 },
        { "Configuration Options/StartMixTime", "2147483648", &AppSettings::StartMixTime, 22 },
        { "Configuration Options/StartMixTime", "-1", &AppSettings::StartMixTime, 3 },
        { "Configuration Options/StartMixTime", "123456789012345678901234567890", &AppSettings::StartMixTime, 22 },
        // The tempo range: MinBpm within 30..300, MaxBpm within one octave above it.
        { "Configuration Options/MinBpm", "70", &AppSettings::MinBpm, 70 },
        { "Configuration Options/MinBpm", "0", &AppSettings::MinBpm, 30 },
        { "Configuration Options/MinBpm", "1000", &AppSettings::MinBpm, 300 },
        { "Configuration Options/MaxBpm", "150", &AppSettings::MaxBpm, 150 },
        { "Configuration Options/MaxBpm", "88", &AppSettings::MaxBpm, 89 },
        { "Configuration Options/MaxBpm", "400", &AppSettings::MaxBpm, 176 },
        // Device indexes: beyond the three-card list falls back to the default index.
        { "Main Player/SoundCardPort", "2", &AppSettings::mainSoundCardPort, 2 },
        { "Main Player/SoundCardPort", "4294967298", &AppSettings::mainSoundCardPort, 1 },
        { "Headphone Player/SoundCardPort", "-1", &AppSettings::headphoneSoundCardPort, 0 },
        { "Headphone Player/SoundCardPort", "18446744073709551617", &AppSettings::headphoneSoundCardPort, 2 },
    };
    // The huge values catch wrapping. 4294967298 is 2^32 + 2 and would become the valid port 2 in
    // 32 bits, but must give the default 1; 18446744073709551617 is 2^64 + 1 and would become 1,
    // but must give 2. A port of -1 is different: it ends as 0, not as the default.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        TestHome home;
        const QString ini = home.paths().settingsFile();
        // The unnamed QSettings object is destroyed at the end of this statement, which writes the
        // file before load reads it. Only one key is stored, so all the others take their
        // defaults.
        QSettings(ini, QSettings::IniFormat).setValue(QString::fromLatin1(c.key), QString::fromLatin1(c.stored));
        const Loaded l = load(ini, threeCards);
        EXPECT_EQ(l.settings.*c.field, c.expected);
    }
}

TEST(LoadSettings, TheTargetLoudnessIsANegativeNumberWithinItsRange)
{
    struct Case {
        const char* stored;
        int expected;
    };
    // The range is -30 to -6 and fractions are rounded, -16.6 to -17. 4294967278 is 2^32 - 18, the
    // unsigned form of -18; it counts as a large positive number and ends at -6. Text that is no
    // finite number gives the default -18, so "-inf" is not pulled to -30.
    const Case cases[] {
        { "-18", -18 }, { "-23", -23 }, { " -14 ", -14 }, { "-16.6", -17 }, { "-31", -30 }, { "-5", -6 },
        { "0", -6 },    { "4294967278", -6 }, { "loud", -18 }, { "", -18 }, { "nan", -18 }, { "-inf", -18 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TestHome home;
        const QString ini = home.paths().settingsFile();
        QSettings(ini, QSettings::IniFormat).setValue(QStringLiteral("Configuration Options/TargetLoudness"),
                                                      QString::fromLatin1(c.stored));
        const Loaded l = load(ini, threeCards);
        EXPECT_EQ(l.settings.TargetLoudness, c.expected);
    }
}

TEST(SettingsFile, FileNamesComeBackAsTheSameBytesAfterEveryClose)
{
    // Music folders and sound effects are file names: bytes, which need not be UTF-8.
    struct Case {
        const char* what;
        QByteArray folder;
        bool byHand; // also as a line written by hand (or by an older version) with the bytes in it
    };
    // The two rows marked false cannot be planted as raw lines: the quotes, comma, semicolon and
    // backslash, for one, have a meaning of their own in an INI line, so such names only go
    // through the program's own writer.
    const Case cases[] = {
        { "Latin-1", "/music/\xe9t\xe9/", true },
        { "bytes no text has", "/music/\xff\xfe\x80/", true },
        { "a byte-order mark", "/music/\xef\xbb\xbf" "bom/", true },
        { "UTF-8, stored as text as it always was", "/music/caf\xc3\xa9/", true },
        { "characters the file format quotes", "/music/\xe9, \"odd\" ;name=\\x/", false },
        { "a character of the private use area", "/music/\xf4\x8f\xbe\x80\xe9/", false },
    };
    for (const Case& c : cases) {
        for (const bool byHand : { false, true }) {
            if (byHand && !c.byHand)
                continue;
            SCOPED_TRACE(std::string(c.what) + (byHand ? ", by hand" : ""));
            TestHome home;
            const QString ini = home.paths().settingsFile();
            // The effect lies in the same folder, so the same difficult bytes pass through both
            // the folder keys and the effect keys.
            const QByteArray effect = c.folder + "horn.mp3";
            if (byHand) {
                QFile f(ini);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                // %20 is how QSettings writes the space in a group name, so this is the group
                // "Music Folders". The bytes go in unchanged, and f closes at the end of the
                // block, before the first run opens the file.
                f.write("[Music%20Folders]\nFolder1=" + c.folder + "\n[SoundEffects]\nSoundEffect1=" + effect + "\n");
            } else {
                SettingsStore store(ini);
                writeMusicFolders(store, { decodeFileName(c.folder) });
                AppSettings s;
                s.effects[0] = decodeFileName(effect);
                SaveSettingsAtClose(store, s);
            }
            // Two runs, each started and closed.
            for (int run = 0; run < 2; ++run) {
                SettingsStore store(ini);
                ScriptedMessages messages;
                AppSettings s;
                ASSERT_TRUE(LoadSettings(store, threeCards, messages, s));
                const QStringList folders = readMusicFolders(store);
                ASSERT_EQ(folders.size(), 1);
                // The comparison is made on the encoded bytes, since those are what open the file;
                // the decoded string is only a carrier and may look different from the name.
                EXPECT_EQ(encodeFileName(folders[0]), c.folder) << run;
                EXPECT_EQ(encodeFileName(s.effects[0]), effect) << run;
                SaveSettingsAtClose(store, s);
            }
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // A folder that is valid UTF-8 must also stand in the file as plain text, neither
            // quoted nor escaped. For other names only the round trip counts.
            if (QByteArrayView(c.folder).isValidUtf8()) {
                EXPECT_TRUE(f.readAll().contains("Folder1=" + c.folder + "\n"));
            }
        }
    }
}
