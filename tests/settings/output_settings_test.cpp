// The "Recording" and "Broadcast" settings: their defaults seeded at the first run,
// stored values read, unusable ones mended and written back, and the dialog's writes.

#include "platform/Messages.h"
#include "settings/AppSettings.h"
#include "settings/OutputSettings.h"
#include "settings/RegistrySettings.h"
#include "support/MusicFolder.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QStringList kCards { "Primary Sound Driver", "Card One", "Card Two" };

// Loads the settings as a program start would. The store ends with this call, so later checks look
// at the file itself; messages shown while loading are dropped.
AppSettings load(const QString& ini)
{
    SettingsStore store(ini);
    ScriptedMessages messages;
    AppSettings s;
    LoadSettings(store, kCards, messages, s);
    return s;
}

// Reads through a QSettings of its own, past SettingsStore. A missing key gives an empty string,
// just like a stored empty one.
QString stored(const QString& ini, const QString& key)
{
    return QSettings(ini, QSettings::IniFormat).value(key).toString();
}

} // namespace

TEST(OutputSettings, TheFirstRunSeedsEveryValueWithItsDefault)
{
    TestHome home;
    // Made before the load, because the default recording folder is expected inside it.
    const MusicFolder music(home.file(QStringLiteral("Tunes")));
    const QString ini = home.paths().settingsFile();
    const AppSettings s = load(ini);
    EXPECT_EQ(s.recording.Format, RecordingFormat::Flac);
    EXPECT_EQ(s.broadcast.Enabled, false);
    const QList<std::pair<QString, QString>> expected {
        { "Recording/Format", "FLAC" },
        { "Recording/Bitrate", "320" },
        { "Recording/Folder", home.file(QStringLiteral("Tunes/Spinhall Recordings")) },
        { "Broadcast/Server", "localhost" },
        { "Broadcast/Port", "8000" },
        { "Broadcast/Mount", "/spinhall" },
        { "Broadcast/User", "source" },
        { "Broadcast/Password", "" },
        { "Broadcast/Format", "MP3" },
        { "Broadcast/Bitrate", "128" },
        { "Broadcast/Name", "Spinhall" },
        { "Broadcast/Enabled", "0" },
    };
    for (const auto& [key, value] : expected) {
        // Presence is checked apart from the value: the default password is empty, so comparing
        // texts alone would also pass if the key had never been written.
        EXPECT_TRUE(QSettings(ini, QSettings::IniFormat).contains(key)) << key.toStdString();
        EXPECT_EQ(stored(ini, key), value) << key.toStdString();
    }
    EXPECT_EQ(recordingFolder(s.recording), home.file(QStringLiteral("Tunes/Spinhall Recordings")));
}

TEST(OutputSettings, StoredValuesAreReadAndUnusableOnesMendedAndWrittenBack)
{
    // One stored text per row, with the value the program must use and the text the file must hold
    // afterwards. The readers turn formats, rates, the port and the switch into text, so that one
    // table can hold them together.
    struct Case {
        const char* key;
        const char* stored;
        std::function<QString(const AppSettings&)> read;
        const char* expected;
        const char* writtenBack; // null: the stored text stays
    };
    const auto recordingFormat = [](const AppSettings& s) { return formatName(s.recording.Format); };
    const auto streamFormat = [](const AppSettings& s) { return formatName(s.broadcast.Format); };
    const auto recordingRate = [](const AppSettings& s) { return QString::number(s.recording.Bitrate); };
    const auto streamRate = [](const AppSettings& s) { return QString::number(s.broadcast.Bitrate); };
    const auto port = [](const AppSettings& s) { return QString::number(s.broadcast.Port); };
    const auto enabled = [](const AppSettings& s) { return QString::number(s.broadcast.Enabled); };
    // Unknown formats and a rate that is no number fall back to the default, while numeric rates
    // go to the nearest one offered: 100 becomes 96, and 150 becomes 160 because 128 is further
    // away. Ports out of range return to 8000 instead of the nearest limit. Names match in either
    // case, and a text that was understood stays as typed, so "wav" is not rewritten.
    const Case cases[] {
        { "Recording/Format", "wav", recordingFormat, "WAV", nullptr },
        { "Recording/Format", "MP3", recordingFormat, "MP3", nullptr },
        { "Recording/Format", "AIFF", recordingFormat, "FLAC", "FLAC" },
        { "Recording/Bitrate", "192", recordingRate, "192", nullptr },
        { "Recording/Bitrate", "100", recordingRate, "96", "96" },
        { "Recording/Bitrate", "99999", recordingRate, "320", "320" },
        { "Recording/Bitrate", "0", recordingRate, "32", "32" },
        { "Recording/Bitrate", "loud", recordingRate, "320", "320" },
        { "Broadcast/Format", "Ogg Vorbis", streamFormat, "Ogg Vorbis", nullptr },
        { "Broadcast/Format", "ogg vorbis", streamFormat, "Ogg Vorbis", nullptr },
        { "Broadcast/Format", "AAC", streamFormat, "MP3", "MP3" },
        { "Broadcast/Bitrate", "64", streamRate, "64", nullptr },
        { "Broadcast/Bitrate", "150", streamRate, "160", "160" },
        { "Broadcast/Port", "8443", port, "8443", nullptr },
        { "Broadcast/Port", "0", port, "8000", "8000" },
        { "Broadcast/Port", "70000", port, "8000", "8000" },
        { "Broadcast/Enabled", "1", enabled, "1", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        // A fresh home for each row, so that a value mended in one cannot reach the next.
        TestHome home;
        const QString ini = home.paths().settingsFile();
        // The temporary QSettings is destroyed at the end of this statement, which writes the file
        // before load opens it.
        QSettings(ini, QSettings::IniFormat).setValue(QString::fromLatin1(c.key), QString::fromLatin1(c.stored));
        // This has to come before the check below, since it is the load that writes the mended
        // text back.
        EXPECT_EQ(c.read(load(ini)), QLatin1String(c.expected));
        EXPECT_EQ(stored(ini, QString::fromLatin1(c.key)), QLatin1String(c.writtenBack ? c.writtenBack : c.stored));
    }
}

TEST(OutputSettings, WhatTheDialogSavesIsWhatTheNextRunReads)
{
    TestHome home;
    const QString ini = home.paths().settingsFile();
    RecordingSettings recording;
    recording.Format = RecordingFormat::Mp3;
    recording.Bitrate = 256;
    // Quotes, a semicolon and letters outside ASCII must survive the ini format. With more than
    // 300 characters the path is also past the 199 that CRegistrySettings::ReadString accepts, so
    // the folder must not be read under that limit.
    recording.Folder = QStringLiteral("/media/usb/My Sets; \"live\" = ünïcode ") + QString(300, QLatin1Char('x'));
    BroadcastSettings broadcast;
    broadcast.Server = QStringLiteral("radio.example.org");
    broadcast.Port = 8443;
    broadcast.Mount = QStringLiteral("/night.ogg");
    broadcast.User = QStringLiteral("dj");
    // Holds characters with a meaning of their own in ini files: the equals sign, semicolon,
    // quotes, hash and backslash.
    broadcast.Password = QStringLiteral("p@ss=word; \"quoted\" #hash \\ back");
    broadcast.Format = StreamFormat::OggVorbis;
    broadcast.Bitrate = 96;
    broadcast.Name = QStringLiteral("Night Radio");
    broadcast.Enabled = true;
    {
        // The block ends this store before load opens the same file, so the values have to come
        // from what was saved.
        SettingsStore store(ini);
        saveRecordingSettings(store, recording);
        saveBroadcastSettings(store, broadcast);
    }
    const AppSettings s = load(ini);
    EXPECT_EQ(s.recording.Format, recording.Format);
    EXPECT_EQ(s.recording.Bitrate, recording.Bitrate);
    EXPECT_EQ(s.recording.Folder, recording.Folder);
    // Compares with the equality of BroadcastSettings itself; a field left out there would go
    // unnoticed here.
    EXPECT_EQ(s.broadcast, broadcast);
}
