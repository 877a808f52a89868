// Hard stops: a process that saves the library, a play list, the played list's history
// and the settings is killed
// with SIGKILL at random moments.  After every kill each file must be a whole version
// (the last one finished or the one being written), never a part of one, never missing;
// and the next start clears away the temporary files the kills left.

#include "library/SongDatabase.h"
#include "library/SongLibrary.h"
#include "platform/AtomicFile.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/FileBackups.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "playlists/PlayListCommands.h"
#include "playlists/PlayListFile.h"
#include "playlists/PlayListModel.h"
#include "playlists/PlayedHistory.h"
#include "playlists/PlayedHistoryFile.h"
#include "playlists/PlayedListModel.h"
#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"
#include "support/TestHome.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Large enough that a save takes a while and a kill often lands inside one.
constexpr int kSongs = 2000;
constexpr int kKills = 15;
constexpr int kLongestWaitUs = 120000;

// Version v of each file.  Every version differs from every other in its first bytes.
void fillLibrary(CSongArray& songs, int v)
{
    songs.RemoveAll();
    for (int i = 0; i < kSongs; ++i) {
        auto s = std::make_unique<CSongRecord>();
        s->SetSongId(i);
        s->SetDirectory(QStringLiteral("/music/set %1/").arg(i / 100));
        s->SetFileName(QStringLiteral("song %1.mp3").arg(i));
        s->SetTitle(QStringLiteral("v%1 title %2").arg(v).arg(i));
        s->SetBpm(i % 200);
        songs.Add(std::move(s));
    }
}

QStringList playListPaths(int v)
{
    QStringList paths;
    for (int i = 0; i < 200; ++i)
        paths << QStringLiteral("/music/v%1/track %2.mp3").arg(v).arg(i);
    return paths;
}

std::vector<CPlayedRecord> playedRecords(int v)
{
    std::vector<CPlayedRecord> records;
    for (int i = 0; i < 500; ++i)
        records.push_back({ i % 200, i, QStringLiteral("03:25"), QStringLiteral("03/07/2002"),
                            QStringLiteral("9:05:03 PM"), QStringLiteral("/music/v%1/played %2.mp3").arg(v).arg(i), {} });
    return records;
}

AppSettings settingsFor(int v)
{
    AppSettings s;
    s.StartMixTime = 3 + std::uint32_t(v % 20);
    s.Att = std::uint32_t(v % 101);
    for (int i = 0; i < kEffectCount; ++i)
        s.effects[size_t(i)] = QStringLiteral("/fx/v%1/pad %2.mp3").arg(v).arg(i);
    return s;
}

struct Saver {
    Saver(const AppPaths& home, const QString& list)
        : paths(home)
        , listPath(list)
    {
    }

    AppPaths paths;
    QString listPath;
    VirtualClock clock;
    ScriptedMessages messages;
    ScriptedFileDialogs dialogs;
    SongLibrary library { clock, messages, paths };
    PlayListModel list;
    CSongArray noSongs;
    PlayListCommands commands { list, noSongs, messages, dialogs };
    PlayedListModel played;
    BackgroundFileWriter writer { clock };
    PlayedHistory history { played, messages, writer, paths };

    bool save(int v)
    {
        fillLibrary(library.m_arrSongs, v);
        list.RemoveAll();
        for (const QString& p : playListPaths(v))
            list.InsertEntry(list.GetCount(), { p, kTagDroppedFile });
        played.SetRecords(playedRecords(v));
        if (!library.SaveDatabase() || !commands.SavePlaylistFile(listPath) || !history.SavePlayedList())
            return false;
        SettingsStore store(paths.settingsFile());
        SaveSettingsAtClose(store, settingsFor(v));
        return store.sync();
    }
};

// The version a file holds, or -1 when it is not exactly one whole version.
int databaseVersion(const QString& path)
{
    QByteArray bytes;
    std::vector<std::unique_ptr<CSongRecord>> songs;
    if (!readWholeFile(path, bytes) || !decodeSongDatabase(bytes, songs) || songs.empty())
        return -1;
    bool ok = false;
    const int v = songs[0]->GetTitle().section(QLatin1Char(' '), 0, 0).mid(1).toInt(&ok);
    CSongArray expected;
    fillLibrary(expected, v);
    return ok && encodeSongDatabase(expected) == bytes ? v : -1;
}

int playListVersion(const QString& path)
{
    QByteArray bytes;
    if (!readWholeFile(path, bytes))
        return -1;
    const auto paths = parsePlayListFile(bytes);
    if (!paths || paths->isEmpty())
        return -1;
    bool ok = false;
    const int v = paths->at(0).section(QLatin1Char('/'), 2, 2).mid(1).toInt(&ok);
    return ok && bytes == formatPlayListFile(playListPaths(v)) ? v : -1;
}

int playedVersion(const QString& path)
{
    QByteArray bytes;
    if (!readWholeFile(path, bytes))
        return -1;
    const DecodedPlayedHistory history = decodePlayedHistory(bytes);
    if (history.damaged || history.records.empty())
        return -1;
    bool ok = false;
    const int v = history.records[0].name.section(QLatin1Char('/'), 2, 2).mid(1).toInt(&ok);
    return ok && bytes == encodePlayedHistory(playedRecords(v)) ? v : -1;
}

int settingsVersion(const QString& path)
{
    const QSettings ini(path, QSettings::IniFormat);
    const QString first = ini.value(QStringLiteral("SoundEffects/SoundEffect1")).toString();
    bool ok = false;
    const int v = first.section(QLatin1Char('/'), 2, 2).mid(1).toInt(&ok);
    if (ini.status() != QSettings::NoError || !ok)
        return -1;
    const AppSettings expected = settingsFor(v);
    for (int i = 0; i < kEffectCount; ++i) {
        if (ini.value(QStringLiteral("SoundEffects/SoundEffect%1").arg(i + 1)).toString() != expected.effects[size_t(i)])
            return -1;
    }
    const bool numbers = ini.value(QStringLiteral("Configuration Options/StartMixTime")).toUInt() == expected.StartMixTime
        && ini.value(QStringLiteral("Configuration Options/Att")).toUInt() == expected.Att;
    return numbers ? v : -1;
}

QStringList temporaries(const QString& dir)
{
    return QDir(dir).entryList({ QStringLiteral("*.tmp-*") }, QDir::Files | QDir::Hidden);
}

} // namespace

TEST(HardStop, EveryFileIsAWholeVersionAfterEachKill)
{
    TestHome home;
    const AppPaths paths = home.paths();
    const QString listPath = home.file(QStringLiteral("set.doc"));
    {
        Saver first { paths, listPath };
        ASSERT_TRUE(first.save(0));
    }
    const unsigned seed = std::random_device {}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> wait(0, kLongestWaitUs);

    int lastDatabase = 0, lastList = 0, lastPlayed = 0, lastSettings = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        // Each child counts on from a version of its own, above every earlier one.
        const int base = (kill + 1) * 100000;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Saver saver { paths, listPath };
            for (int v = base + 1;; ++v) {
                if (!saver.save(v))
                    ::_exit(3);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving child stopped by itself";

        const int database = databaseVersion(paths.dataFile(songDatabaseFileName()));
        const int list = playListVersion(listPath);
        const int playedList = playedVersion(paths.dataFile(playedHistoryFileName()));
        const int settings = settingsVersion(paths.settingsFile());
        SCOPED_TRACE("kill " + std::to_string(kill));
        EXPECT_GE(database, lastDatabase);
        EXPECT_GE(list, lastList);
        EXPECT_GE(playedList, lastPlayed);
        EXPECT_GE(settings, lastSettings);
        lastDatabase = std::max(lastDatabase, database);
        lastList = std::max(lastList, list);
        lastPlayed = std::max(lastPlayed, playedList);
        lastSettings = std::max(lastSettings, settings);
    }
    // Not checked (it depends on timing), but worth seeing: kills that cut a save short.
    std::printf("%d kills left %lld temporary files\n", kKills, static_cast<long long>(temporaries(home.dir()).size()));

    // The next start clears what the kills left, and only that.
    removeStaleTemporaries(paths.dataDir());
    EXPECT_TRUE(temporaries(home.dir()).isEmpty()) << temporaries(home.dir()).join(' ').toStdString();
    EXPECT_GE(databaseVersion(home.file(songDatabaseFileName())), lastDatabase);
    // The history's backups are whole versions too: a kill in the rotation loses none.
    for (int g = 1; g <= kBackupGenerations; ++g) {
        const QString backup = backupPath(paths.dataFile(playedHistoryFileName()), g);
        if (QFile::exists(backup))
            EXPECT_GE(playedVersion(backup), 0) << g;
    }
}
