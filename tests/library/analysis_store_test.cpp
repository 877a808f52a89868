// The analysis results kept in SQLite: kept across runs, keyed by the file as it is,
// damaged databases set aside and made again, a kill in the middle of a write survived.

#include "library/AnalysisStore.h"
#include "platform/FileNames.h"

#include "LibraryTestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks the store of analysis results against real database files in temporary folders. A result
// goes in under a path and the file's size and time, and comes out only when all of these match.
// Most tests work in turns: one store or a raw SQLite connection writes and is closed, the file
// may then be damaged, and a new store opens it as the next run of the program would. What the new
// store reports, finds, counts and sets aside is then compared with what was written.
AnalysisResult sample(double bpm)
{
    AnalysisResult r;
    r.bpm = bpm;
    r.firstBeat = 0.25;
    r.loudness = -9.5;
    r.peak = -0.3;
    r.start = 0.1;
    r.end = 200.5;
    r.duration = 203.0;
    for (int i = 0; i < kOverviewColumns; ++i) {
        // The peaks wrap at 256: column 37 gives 259, stored as 3. The RMS is half its peak, so it
        // never exceeds it; an overview where it does is taken as damaged.
        r.overview.peak.push_back(std::uint8_t(i * 7));
        r.overview.rms.push_back(std::uint8_t(r.overview.peak.back() / 2));
    }
    return r;
}

// The size and time are written out again as plain numbers in the SQL of the first-version test,
// so the two must change together.
const SongFileKey kKey { 4000000, 1700000000123456789 };

// Kept apart from the GoogleTest fixture so that a test can also make further folders of its own,
// one for each case of a loop.
struct Folder {
    QTemporaryDir dir;
    QString db() const { return dir.filePath(analysisDatabaseFileName()); }

    // A database of ours holding n results, closed.
    void fill(int n)
    {
        AnalysisStore store(db());
        ASSERT_TRUE(store.open());
        // A failed ASSERT leaves only this function; the calling test goes on.
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(store.put(QStringLiteral("/m/%1.mp3").arg(i), kKey, { sample(100 + i), {} }));
    }
    QStringList setAside() const
    {
        // The pattern also matches a log that was set aside, since its name is the database's new
        // name with an ending added.
        return QDir(dir.path()).entryList({ QStringLiteral("*.damaged-*") }, QDir::Files);
    }
};

struct StoreFolder : ::testing::Test, Folder {
};

} // namespace

TEST_F(StoreFolder, ResultsAreKeptForTheFileAsItWas)
{
    // The byte ff cannot occur in valid UTF-8. Such a name must come through the string and the
    // database unchanged, or the song would not be found again.
    const QString odd = decodeFileName("/m/odd \xff name.mp3");
    {
        AnalysisStore store(db());
        ASSERT_TRUE(store.open());
        EXPECT_TRUE(store.takeNotice().isEmpty()); // a new database is no news
        ASSERT_TRUE(store.put(QStringLiteral("/m/a.mp3"), kKey, { sample(128.0), {} }));
        ASSERT_TRUE(store.put(odd, kKey, { sample(90.0), {} }));
        // A failure is kept like a result, with its reason in place of the numbers.
        ASSERT_TRUE(store.put(QStringLiteral("/m/bad.mp3"), kKey, { std::nullopt, QStringLiteral("not an MP3 file") }));
        // A second result replaces the first.
        ASSERT_TRUE(store.put(QStringLiteral("/m/a.mp3"), kKey, { sample(127.5), {} }));
        // Four writes, but only three different paths.
        EXPECT_EQ(store.count(), 3);
    }
    // The next run finds them.
    AnalysisStore store(db());
    ASSERT_TRUE(store.open());
    auto a = store.find(QStringLiteral("/m/a.mp3"), kKey);
    ASSERT_TRUE(a && a->result);
    EXPECT_EQ(*a->result, sample(127.5));
    auto o = store.find(odd, kKey);
    ASSERT_TRUE(o && o->result);
    EXPECT_EQ(o->result->bpm, 90.0);
    auto bad = store.find(QStringLiteral("/m/bad.mp3"), kKey);
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->result);
    EXPECT_EQ(bad->error, QStringLiteral("not an MP3 file"));
    EXPECT_TRUE(a->overviewKept);
    // Without the overview when not asked for; that it is kept is still known.
    auto lean = store.find(QStringLiteral("/m/a.mp3"), kKey, false);
    ASSERT_TRUE(lean && lean->result);
    EXPECT_TRUE(lean->result->overview.empty());
    EXPECT_TRUE(lean->overviewKept);
    EXPECT_EQ(lean->result->bpm, 127.5);
    // A file changed since (size or time) or never seen has nothing kept.
    EXPECT_FALSE(store.find(QStringLiteral("/m/a.mp3"), { kKey.size + 1, kKey.mtimeNs }));
    // One nanosecond must count. A time of this size is beyond what a double holds exactly, so the
    // store has to keep it as an integer.
    EXPECT_FALSE(store.find(QStringLiteral("/m/a.mp3"), { kKey.size, kKey.mtimeNs + 1 }));
    EXPECT_FALSE(store.find(QStringLiteral("/m/other.mp3"), kKey));
    // Silence keeps "no loudness" apart from a loudness of some value.
    AnalysisResult silent;
    ASSERT_TRUE(store.put(QStringLiteral("/m/silent.mp3"), kKey, { silent, {} }));
    auto s = store.find(QStringLiteral("/m/silent.mp3"), kKey);
    ASSERT_TRUE(s && s->result);
    // Comparing the whole result also shows that the empty loudness and peak came back empty, not
    // as 0.
    EXPECT_EQ(*s->result, silent);
}

TEST_F(StoreFolder, AStoreOfTheFirstVersionKeepsItsResultsWithoutOverviews)
{
    // The store as the first version made it: peaks alone, no overview column.
    {
        sqlite3* old = nullptr;
        ASSERT_EQ(sqlite3_open(db().toUtf8().constData(), &old), SQLITE_OK);
        // The first row repeats the numbers of sample(128.0) and the size and time of kKey, so the
        // result can be compared as a whole below. The paths are cast to BLOB because SQLite never
        // finds a text equal to a blob.
        const char* sql = R"sql(
            PRAGMA journal_mode=WAL;
            CREATE TABLE song_analysis (
                path BLOB PRIMARY KEY NOT NULL, size INTEGER NOT NULL, mtime_ns INTEGER NOT NULL,
                version INTEGER NOT NULL, error TEXT, bpm REAL NOT NULL DEFAULT 0,
                first_beat REAL NOT NULL DEFAULT 0, loudness REAL, peak REAL, start REAL NOT NULL DEFAULT 0,
                "end" REAL NOT NULL DEFAULT 0, duration REAL NOT NULL DEFAULT 0, waveform BLOB) WITHOUT ROWID;
            INSERT INTO song_analysis VALUES (CAST('/m/a.mp3' AS BLOB), 4000000, 1700000000123456789, 1, NULL,
                128.0, 0.25, -9.5, -0.3, 0.1, 200.5, 203.0, zeroblob(1000));
            INSERT INTO song_analysis VALUES (CAST('/m/bad.mp3' AS BLOB), 4000000, 1700000000123456789, 1,
                'not an MP3 file', 0, 0, NULL, NULL, 0, 0, 0, NULL);
            PRAGMA user_version=1;
        )sql";
        ASSERT_EQ(sqlite3_exec(old, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(old);
        sqlite3_close(old);
    }
    {
        AnalysisStore store(db());
        ASSERT_TRUE(store.open());
        EXPECT_TRUE(store.takeNotice().isEmpty());
        EXPECT_TRUE(setAside().isEmpty());
        EXPECT_EQ(store.count(), 2);
        // Every result as it was, without an overview until the song is analysed again.
        auto a = store.find(QStringLiteral("/m/a.mp3"), kKey);
        ASSERT_TRUE(a && a->result);
        AnalysisResult expected = sample(128.0);
        expected.overview = {};
        EXPECT_EQ(*a->result, expected);
        // The overview was asked for here, so this can only mean that the row holds none. A lean
        // lookup also returns an empty overview, but leaves this flag true when one is stored.
        EXPECT_FALSE(a->overviewKept);
        auto bad = store.find(QStringLiteral("/m/bad.mp3"), kKey);
        ASSERT_TRUE(bad && !bad->result);
        EXPECT_EQ(bad->error, QStringLiteral("not an MP3 file"));
        // Analysed again, the song keeps its overview.
        ASSERT_TRUE(store.put(QStringLiteral("/m/a.mp3"), kKey, { sample(128.0), {} }));
    }
    // The upgraded store opens as a store of this version.
    AnalysisStore store(db());
    ASSERT_TRUE(store.open());
    EXPECT_TRUE(store.takeNotice().isEmpty());
    auto a = store.find(QStringLiteral("/m/a.mp3"), kKey);
    ASSERT_TRUE(a && a->result);
    EXPECT_EQ(*a->result, sample(128.0));
    EXPECT_TRUE(a->overviewKept);
    // The new result replaced the old row, so there are still two.
    EXPECT_EQ(store.count(), 2);
}

TEST_F(StoreFolder, ADamagedOverviewIsNoOverviewAndTheRestOfTheResultStands)
{
    {
        AnalysisStore store(db());
        ASSERT_TRUE(store.open());
        ASSERT_TRUE(store.put(QStringLiteral("/m/a.mp3"), kKey, { sample(128.0), {} }));
    }
    // The store above is closed by now. The change keeps the blob's length, so a check of the
    // length alone would not notice it.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db().toUtf8().constData(), &raw), SQLITE_OK);
    // Its last RMS byte written over, above its peak.
    ASSERT_EQ(sqlite3_exec(raw, "UPDATE song_analysis SET overview = CAST(substr(overview, 1, length(overview) - 1) || x'ff' AS BLOB)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    AnalysisStore store(db());
    ASSERT_TRUE(store.open());
    auto a = store.find(QStringLiteral("/m/a.mp3"), kKey);
    ASSERT_TRUE(a && a->result);
    EXPECT_TRUE(a->result->overview.empty());
    EXPECT_EQ(a->result->bpm, 128.0);
    // One bad overview must not cost the user the whole database.
    EXPECT_TRUE(setAside().isEmpty());
}

TEST_F(StoreFolder, TheKeyIsTheFilesSizeAndTime)
{
    const QString song = dir.filePath(QStringLiteral("song.mp3"));
    ASSERT_TRUE(writeBytes(song, QByteArray(1000, 'a')));
    const auto before = songFileKey(song);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->size, 1000);
    // One byte longer, so the key changes even if both writes get the same file time.
    ASSERT_TRUE(writeBytes(song, QByteArray(1001, 'a')));
    EXPECT_NE(songFileKey(song), before);
    EXPECT_FALSE(songFileKey(dir.filePath(QStringLiteral("gone.mp3"))));
    EXPECT_FALSE(songFileKey(dir.path())); // a folder is no song
}

TEST_F(StoreFolder, ADamagedDatabaseIsSetAsideAndMadeAgainWithOneNotice)
{
    struct Case {
        const char* what;
        std::function<void(Folder&)> damage;
    };
    const Case cases[] = {
        { "random bytes",
          [](Folder& f) {
              // A fixed seed gives the same junk in every run.
              std::mt19937 rng(7);
              QByteArray junk(20000, '\0');
              for (char& c : junk)
                  c = char(rng());
              writeBytes(f.db(), junk);
          } },
        { "cut short",
          [](Folder& f) {
              // Many results make the file long enough that a third of it still holds data but
              // lacks the rest.
              f.fill(300);
              const QByteArray bytes = readBytes(f.db());
              writeBytes(f.db(), bytes.left(bytes.size() / 3));
          } },
        { "pages overwritten",
          [](Folder& f) {
              f.fill(300);
              QByteArray bytes = readBytes(f.db());
              // Spares the first 4096 bytes, which include SQLite's file header, so the file still
              // looks like a database at its start. After that every third byte is overwritten.
              for (qsizetype i = 4096; i < bytes.size(); i += 3)
                  bytes[i] = char(0xA5);
              writeBytes(f.db(), bytes);
          } },
        { "a format SQLite does not know",
          [](Folder& f) {
              f.fill(2);
              QByteArray bytes = readBytes(f.db());
              // Only these four bytes change. The text that marks a SQLite file stays, so the file
              // is still recognised, but the number is far outside the formats SQLite supports.
              bytes.replace(44, 4, QByteArray(4, char(0xff))); // the schema format number
              writeBytes(f.db(), bytes);
          } },
        { "another program's database",
          [](Folder& f) {
              // A sound database, but with none of our tables. It is set aside like a damaged one,
              // so the other program's data is kept.
              sqlite3* other = nullptr;
              sqlite3_open(f.db().toUtf8().constData(), &other);
              sqlite3_exec(other, "CREATE TABLE photos (name TEXT); INSERT INTO photos VALUES ('x')", nullptr, nullptr,
                           nullptr);
              sqlite3_close(other);
          } },
        { "a later version of ours",
          [](Folder& f) {
              f.fill(2);
              sqlite3* other = nullptr;
              sqlite3_open(f.db().toUtf8().constData(), &other);
              sqlite3_exec(other, "PRAGMA user_version=7", nullptr, nullptr, nullptr);
              sqlite3_close(other);
          } },
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that the count of files set aside starts at none.
        Folder f;
        c.damage(f);
        // Read before the store opens, because opening moves the file away; the copy set aside is
        // compared with these bytes.
        const QByteArray damaged = readBytes(f.db());
        AnalysisStore store(f.db());
        ASSERT_TRUE(store.open()) << c.what;
        const QString notice = store.takeNotice();
        EXPECT_TRUE(notice.contains(QStringLiteral("damaged"))) << c.what << ": " << notice.toStdString();
        // Taking the notice clears it, so it is given once.
        EXPECT_TRUE(store.takeNotice().isEmpty()) << c.what;
        // Kept as it was, beside the new one, which works.
        const QStringList aside = f.setAside();
        // The name is used just below, so there must be one. Exactly one also means that no log
        // was set aside with it in these cases.
        ASSERT_EQ(aside.size(), 1) << c.what;
        EXPECT_EQ(readBytes(QDir(f.dir.path()).filePath(aside[0])), damaged) << c.what;
        EXPECT_EQ(store.setAsidePath(), QDir(f.dir.path()).filePath(aside[0]));
        EXPECT_EQ(store.count(), 0) << c.what;
        EXPECT_TRUE(store.put(QStringLiteral("/m/a.mp3"), kKey, { sample(120.0), {} })) << c.what;
        EXPECT_TRUE(store.find(QStringLiteral("/m/a.mp3"), kKey)) << c.what;
    }
}

TEST_F(StoreFolder, AnEmptyFileIsANewDatabaseNotADamagedOne)
{
    // SQLite takes a file of zero length as an empty database.
    ASSERT_TRUE(writeBytes(db(), {}));
    AnalysisStore store(db());
    ASSERT_TRUE(store.open());
    EXPECT_TRUE(store.takeNotice().isEmpty());
    EXPECT_TRUE(setAside().isEmpty());
    EXPECT_TRUE(store.put(QStringLiteral("/m/a.mp3"), kKey, { sample(120.0), {} }));
}

TEST_F(StoreFolder, TheLogOfADamagedDatabaseGoesAsideWithIt)
{
    // A log left by a killed run, beside a database that is then found damaged: were it
    // left, SQLite would replay it into the new database.
    fill(5);
    // SQLite finds a log by its name alone: the name of the database with -wal added.
    const QString wal = db() + QStringLiteral("-wal");
    ASSERT_TRUE(writeBytes(wal, QByteArray(5000, 'w')));
    ASSERT_TRUE(writeBytes(db(), QByteArray(8192, 'x')));
    AnalysisStore store(db());
    ASSERT_TRUE(store.open());
    EXPECT_FALSE(store.takeNotice().isEmpty());
    // The log keeps the same ending behind the new name, so the pair still belongs together for
    // SQLite.
    EXPECT_TRUE(QFile::exists(store.setAsidePath() + QStringLiteral("-wal")));
    EXPECT_EQ(readBytes(store.setAsidePath() + QStringLiteral("-wal")), QByteArray(5000, 'w'));
    EXPECT_EQ(store.count(), 0);
}

TEST_F(StoreFolder, AKillInTheMiddleOfAWriteLeavesADatabaseThatOpens)
{
    fill(3);
    const QByteArray file = db().toUtf8();
    // No store is open here, since a SQLite connection must not be carried across a fork. The
    // child has to end by _exit or a signal: returning would run the fixture's destructor and
    // delete the folder the parent still needs.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child: two more results, then a large write killed before its commit,
        // after SQLite has spilled part of it into the log.
        {
            // The inner block closes this store, so both results are committed before the raw
            // connection starts its own write.
            AnalysisStore store(db());
            if (!store.open() || !store.put(QStringLiteral("/m/x.mp3"), kKey, { sample(1), {} })
                || !store.put(QStringLiteral("/m/y.mp3"), kKey, { sample(2), {} }))
                ::_exit(3);
        }
        sqlite3* raw = nullptr;
        sqlite3_open(file.constData(), &raw);
        // With room for only ten pages in memory, SQLite has to write changed pages out before the
        // commit.
        sqlite3_exec(raw, "PRAGMA cache_size=10; BEGIN", nullptr, nullptr, nullptr);
        const std::string blob(100000, 'b');
        // 200 rows of 100000 bytes are about 20 MB, far more than the small cache holds.
        for (int i = 0; i < 200; ++i) {
            const std::string sql = "INSERT INTO song_analysis (path, size, mtime_ns, version, overview) VALUES ('/k/"
                + std::to_string(i) + "', 1, 1, 1, zeroblob(100000))";
            sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
        }
        ::kill(::getpid(), SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    // Waits until the child is gone, and its locks with it, before the database is opened again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit with code 3 or 4 would mean that the setup failed or the kill did not work, and the
    // checks below would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    AnalysisStore store(db());
    ASSERT_TRUE(store.open());
    EXPECT_TRUE(store.takeNotice().isEmpty());
    EXPECT_TRUE(setAside().isEmpty());
    EXPECT_EQ(store.count(), 5); // everything committed, nothing of the killed write
    EXPECT_TRUE(store.find(QStringLiteral("/m/y.mp3"), kKey));
}

TEST_F(StoreFolder, AFolderThatCannotHoldTheDatabaseLeavesTheStoreClosed)
{
    // SQLite creates a missing file, but not the folders above it.
    AnalysisStore store(dir.filePath(QStringLiteral("no/such/folder/")) + analysisDatabaseFileName());
    EXPECT_FALSE(store.open());
    // The start of the program reports a data folder that cannot hold files.
    EXPECT_TRUE(store.takeNotice().isEmpty());
    // A failed open may be tried again and fails in the same way.
    EXPECT_FALSE(store.open());
    // A closed store answers every call with a failure, nothing found or a count of 0, so a caller
    // can go on without it.
    EXPECT_FALSE(store.put(QStringLiteral("/m/a.mp3"), kKey, { sample(120.0), {} }));
    EXPECT_FALSE(store.find(QStringLiteral("/m/a.mp3"), kKey));
    EXPECT_EQ(store.count(), 0);
}
