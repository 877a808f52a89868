/*
 * Tests the settings file through two layers: CRegistrySettings opens a key and then reads and
 * writes named values in it, while the SettingsStore below takes a group and a name and keeps the
 * file. groupFor turns a key path into the group, so a value goes from the open key through the
 * store to the file, where a later store finds it. Damaged files are written as raw bytes before a
 * store opens them; the store then sets a copy aside and keeps what still reads. Where a file is
 * opened twice, a block ends the first store beforehand.
 */
#include "platform/FileNames.h"
#include "settings/RegistrySettings.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(RegistrySettings, KeyPathsMapToGroups)
{
    // The program's root is cut off and a trailing backslash does not count, so the root itself
    // becomes the empty group. A path without the root is taken as a group already.
    const QList<std::pair<QString, QString>> cases {
        { "Software\\Quillon\\Spinhall\\", "" },
        { "Software\\Quillon\\Spinhall", "" },
        { "Software\\Quillon\\Spinhall\\Configuration Options\\", "Configuration Options" },
        { "Software\\Quillon\\Spinhall\\SoundEffects", "SoundEffects" },
        { "Crossfade\\", "Crossfade" },
    };
    for (const auto& [path, group] : cases)
        EXPECT_EQ(SettingsStore::groupFor(path), group) << path.toStdString();
}

TEST(RegistrySettings, OpenKeyFailsUntilCreatedAndValuesRoundTrip)
{
    TestHome home;
    SettingsStore store(home.paths().settingsFile());
    CRegistrySettings reg(store);
    const QString key = spinhallKeyRoot() + "Crossfade\\";
    // OpenKey does not create a missing key, and after its failure reads and writes fail too.
    EXPECT_FALSE(reg.OpenKey(RegRoot::LocalMachine, key));
    EXPECT_FALSE(reg.ValueExists("CrossfadeNumber"));
    EXPECT_FALSE(reg.WriteDword("CrossfadeNumber", 4)); // nothing open

    // The short path leads to the same group as the full one, so the next line can open it by its
    // full path.
    ASSERT_TRUE(reg.OpenOrCreate("Crossfade\\"));
    EXPECT_TRUE(reg.OpenKey(RegRoot::LocalMachine, key)); // created, still empty
    EXPECT_TRUE(reg.WriteDword("CrossfadeNumber", 4));
    EXPECT_TRUE(reg.WriteString("Name", "Long fade"));
    std::uint32_t n = 0;
    QString text;
    EXPECT_TRUE(reg.ReadDword("CrossfadeNumber", n));
    EXPECT_TRUE(reg.ReadString("Name", text));
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(text, "Long fade");

    // A failed read leaves the output untouched.
    n = 77;
    EXPECT_FALSE(reg.ReadDword("Missing", n));
    EXPECT_EQ(n, 77u);
    // The value stays in the store; it is out of reach because no key is open any more.
    reg.Close();
    EXPECT_FALSE(reg.ValueExists("CrossfadeNumber"));
}

TEST(RegistrySettings, StringsOver199CharactersAreNotRead)
{
    // Characters, not bytes: "é" is two bytes in the file, "🎵" four (and two UTF-16 units).
    const QString e = QString::fromUtf8("\xc3\xa9");
    // Two UTF-16 units each: 199 of them make a QString of size 398, so a limit tested with size()
    // would wrongly refuse them.
    const QString note = QString::fromUtf8("\xf0\x9f\x8e\xb5");
    const struct {
        const char* name;
        QString value;
        bool read;
    } cases[] = {
        { "199 letters", QString(199, 'a'), true },
        { "200 letters", QString(200, 'b'), false },
        { "199 accented letters", e.repeated(199), true },
        { "200 accented letters", e.repeated(200), false },
        { "199 characters beyond 16 bits", note.repeated(199), true },
        { "200 characters beyond 16 bits", note.repeated(200), false },
    };
    TestHome home;
    SettingsStore store(home.paths().settingsFile());
    CRegistrySettings reg(store);
    reg.OpenOrCreate("SoundEffects");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing has no such limit; an overlong string is stored and refused when read.
        ASSERT_TRUE(reg.WriteString("A", c.value));
        // Shows that a refused read leaves the output alone.
        QString read = "keep";
        EXPECT_EQ(reg.ReadString("A", read), c.read);
        EXPECT_EQ(read, c.read ? c.value : QString("keep"));
    }
}

TEST(RegistrySettings, ValuesReachTheFileAndSurviveAReopen)
{
    TestHome home;
    const QString ini = home.paths().settingsFile();
    {
        SettingsStore store(ini);
        CRegistrySettings reg(store);
        reg.OpenOrCreate("Configuration Options\\");
        reg.WriteDword("Att", 44);
    }
    ASSERT_TRUE(QFile::exists(ini));
    SettingsStore again(ini);
    CRegistrySettings reg(again);
    ASSERT_TRUE(reg.OpenKey(RegRoot::LocalMachine, spinhallKeyRoot() + "Configuration Options\\"));
    // An int here, where the round trip test passes an std::uint32_t; ReadDword takes both.
    int att = 0;
    EXPECT_TRUE(reg.ReadDword("Att", att));
    EXPECT_EQ(att, 44);
    // No temporary files are left beside it.
    EXPECT_EQ(QDir(home.dir()).entryList(QDir::Files), QStringList { "Spinhall.conf" });
}

// A settings file with a few damaged lines keeps every value that still reads (the music
// folders above all: without them the next start scans every disk); the damaged file is
// set aside as it was.
TEST(RegistrySettings, ADamagedFileKeepsEveryValueThatStillReads)
{
    // In an ini file QSettings writes a space in a group name as %20, so this section is the group
    // "Configuration Options".
    const QByteArray options = "[Configuration%20Options]\nAtt=55\nStartMixTime=9\n";
    // Folder2 spells its accented letter as UTF-8 (C3 A9); Folder3 has the single byte E9, which
    // is not valid UTF-8 but is possible in a Linux file name.
    const QByteArray folders =
        "[Music%20Folders]\nFolder1=/home/dj/Music/\nFolder2=/media/dj/Caf\xc3\xa9/\nFolder3=/media/dj/Caf\xe9/\n";
    const QByteArray effects = "[SoundEffects]\nSoundEffect1=/home/dj/horn.mp3\n";
    // Contains zero bytes, so the rows pass its length explicitly; sizeof junk - 1 leaves out the
    // terminator.
    const char junk[] = "\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe=\x01\n";
    // The effect is lost where its section name is broken or its path is cut off in the middle.
    // The literal split after \x01 is needed, since the letters E, f, f and e would otherwise be
    // read as more hex digits.
    const struct {
        const char* name;
        QByteArray bytes;
        bool effectKept;
    } cases[] = {
        { "one bad line", options + "this line is no setting\n" + folders + effects, true },
        { "one bad section header", "[Head\n" + options + folders + effects, true },
        { "binary junk", options + QByteArray(junk, sizeof junk - 1) + folders + effects, true },
        { "a bad section header", options + folders + "[Sound\x01" "Effects\nSoundEffect1=/x.mp3\n", false },
        { "a truncated file", options + folders + "[SoundEffects]\nSoundEffect1=/home/d" + QByteArray(40, '\0'),
          false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestHome home;
        const QString ini = home.paths().settingsFile();
        {
            // The block closes the file, so that all bytes are written before the store opens it.
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        {
            SettingsStore store(ini);
            ASSERT_FALSE(store.setAsidePath().isEmpty());
            QString text;
            std::uint32_t n = 0;
            EXPECT_TRUE(store.readString("Music Folders", "Folder1", text));
            EXPECT_EQ(text, "/home/dj/Music/");
            EXPECT_TRUE(store.readString("Music Folders", "Folder2", text));
            EXPECT_EQ(text, QString::fromUtf8("/media/dj/Caf\xc3\xa9/"));
            EXPECT_TRUE(store.readString("Music Folders", "Folder3", text)); // a name that is not UTF-8
            // The odd byte must survive the way into a QString and back, or the folder could no
            // longer be opened by its name.
            EXPECT_EQ(encodeFileName(text), QByteArray("/media/dj/Caf\xe9/"));
            EXPECT_TRUE(store.readDword("Configuration Options", "Att", n));
            EXPECT_EQ(n, 55u);
            EXPECT_TRUE(store.readDword("Configuration Options", "StartMixTime", n));
            EXPECT_EQ(n, 9u);
            EXPECT_EQ(store.valueExists("SoundEffects", "SoundEffect1"), c.effectKept);
        }
        const QStringList aside = QDir(home.dir()).entryList({ "Spinhall.conf.damaged-*" }, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(home.file(aside[0]));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // Byte for byte, zero bytes included: the copy is not a mended version.
        EXPECT_EQ(kept.readAll(), c.bytes);
        // What was kept is a sound file from now on.
        SettingsStore again(ini);
        EXPECT_TRUE(again.setAsidePath().isEmpty());
        EXPECT_TRUE(again.valueExists("Music Folders", "Folder1"));
    }
}

TEST(RegistrySettings, ADamagedFileIsSetAsideAndDefaultsApply)
{
    TestHome home;
    const QString ini = home.paths().settingsFile();
    const char raw[] = "\x01\x02\xff\xfe not settings [[[\n\x00\x00";
    // Built with a length because the text ends in zero bytes, which a plain conversion would
    // drop.
    const QByteArray garbage(raw, sizeof raw - 1);
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    {
        SettingsStore store(ini);
        EXPECT_FALSE(store.setAsidePath().isEmpty());
        CRegistrySettings reg(store);
        reg.OpenOrCreate("Configuration Options\\");
        EXPECT_FALSE(reg.ValueExists("Att"));
        // Writing must work right after the damage was found; the store opened below reads this
        // value from the new file.
        reg.WriteDword("Att", 30);
    }
    const QStringList aside = QDir(home.dir()).entryList({ "Spinhall.conf.damaged-*" }, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(home.file(aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbage);
    SettingsStore again(ini);
    EXPECT_TRUE(again.setAsidePath().isEmpty());
    EXPECT_TRUE(again.valueExists("Configuration Options", "Att"));
}
