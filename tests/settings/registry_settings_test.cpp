#include "settings/RegistrySettings.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(RegistrySettings, KeyPathsMapToGroups)
{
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
    EXPECT_FALSE(reg.OpenKey(RegRoot::LocalMachine, key));
    EXPECT_FALSE(reg.ValueExists("CrossfadeNumber"));
    EXPECT_FALSE(reg.WriteDword("CrossfadeNumber", 4)); // nothing open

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
    reg.Close();
    EXPECT_FALSE(reg.ValueExists("CrossfadeNumber"));
}

TEST(RegistrySettings, StringsOver199CharactersAreNotRead)
{
    TestHome home;
    SettingsStore store(home.paths().settingsFile());
    CRegistrySettings reg(store);
    reg.OpenOrCreate("SoundEffects");
    reg.WriteString("A", QString(199, 'a'));
    reg.WriteString("B", QString(200, 'b'));
    QString a = "keep", b = "keep";
    EXPECT_TRUE(reg.ReadString("A", a));
    EXPECT_FALSE(reg.ReadString("B", b));
    EXPECT_EQ(a.size(), 199);
    EXPECT_EQ(b, "keep");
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
    int att = 0;
    EXPECT_TRUE(reg.ReadDword("Att", att));
    EXPECT_EQ(att, 44);
    // No temporary files are left beside it.
    EXPECT_EQ(QDir(home.dir()).entryList(QDir::Files), QStringList { "Spinhall.conf" });
}

TEST(RegistrySettings, ADamagedFileIsSetAsideAndDefaultsApply)
{
    TestHome home;
    const QString ini = home.paths().settingsFile();
    const char raw[] = "\x01\x02\xff\xfe not settings [[[\n\x00\x00";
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
