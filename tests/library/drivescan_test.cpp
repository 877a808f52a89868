/*
 * Runs drive scans over real folders and files in a temporary tree, then checks what the library
 * holds and what it wrote. A scan is planned from a list of folders, started with two callbacks,
 * and finishes only when the virtual clock is advanced, so a test can look at the state in
 * between. Two temporary places are in play: the tree that is searched, and the home that receives
 * the database and the directory status file. Several tests open a second library on the same home
 * to act as the next start of the program.
 */
#include "library/CTagEditor.h"
#include "library/DirectoryList.h"
#include "library/ScanPlanning.h"
#include "library/SongDatabase.h"
#include "library/SongLibrary.h"
#include "library/TagFile.h"
#include "platform/FileNames.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"

#include "LibraryTestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The library is declared after the clock, the messages and the home because it is built from them
// and has to be destroyed first. The callbacks given to a scan write to progress and finished.
struct DriveScan : ::testing::Test {
    TestHome home;
    QTemporaryDir tree;
    VirtualClock clock;
    ScriptedMessages messages;
    SongLibrary library { clock, messages, home.paths() };
    QList<ScanProgress> progress;
    int finished = 0;

    // QTemporaryDir gives its path without a slash at the end, while the folders in the library's
    // list end with one.
    QString root() const { return tree.path() + QLatin1Char('/'); }
    QString at(const QString& relative) const { return root() + relative; }

    // Only starts the scan; nothing is found until the clock is advanced. The result is false when
    // a scan is already running.
    bool startScan(const QStringList& folders)
    {
        const ScanPlan plan = planScan(folders, {}, {}, [](const MountEntry&) { return false; });
        return library.ScanDrives(
            plan, [this](const ScanProgress& p) { progress.append(p); }, [this] { ++finished; });
    }
    // Advancing the clock by 0 is enough to carry the scan to its end. finished is not set back,
    // so this works once in a test. The ASSERT macros need a void function, and a failure leaves
    // only this helper: the calling test goes on.
    void scan(const QStringList& folders)
    {
        ASSERT_TRUE(startScan(folders));
        clock.advance(0);
        ASSERT_EQ(finished, 1);
        ASSERT_FALSE(library.IsScanning());
    }
    QStringList songPaths() const
    {
        QStringList paths;
        for (const CSongRecord* s : library.m_arrSongs)
            paths << s->GetFullPath();
        return paths;
    }
};

} // namespace

// Names sort without regard to case, so a.mp3 comes before Z.mp3 although a capital Z has the
// lower code. A folder is listed only if it holds songs itself: c and c/deeper merely lead to one,
// so they are searched but not listed.
TEST_F(DriveScan, NestedFoldersAreListedSortedAndSongsNumberedInListOrder)
{
    // The text !98 must come out as a BPM of 98, and genre number 13 is Pop in the ID3v1 list.
    ASSERT_TRUE(writeSong(at("A/B/b.mp3"), TagBytes { "Bee", "Band", "", "", "!98", 13 }));
    ASSERT_TRUE(writeSong(at("A/a.mp3")));
    ASSERT_TRUE(writeSong(at("A/Z.mp3")));
    ASSERT_TRUE(writeSong(at("c/deeper/only/x.mp3")));
    scan({ tree.path() });

    const QStringList expected { allSongsEntry(), at("A/"), at("A/B/"), at("c/deeper/only/") };
    EXPECT_EQ(library.DirectoryList(), expected);
    EXPECT_EQ(songPaths(), (QStringList { at("A/a.mp3"), at("A/Z.mp3"), at("A/B/b.mp3"), at("c/deeper/only/x.mp3") }));
    for (qsizetype i = 0; i < library.m_arrSongs.GetSize(); ++i)
        EXPECT_EQ(library.m_arrSongs[i]->GetSongId(), i);
    EXPECT_EQ(library.m_nSongCounter, 4);
    const CSongRecord* b = library.m_arrSongs.FindByPath(at("A/B/b.mp3"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetDirectory(), at("A/B/"));
    EXPECT_EQ(b->GetTitle(), QStringLiteral("Bee"));
    EXPECT_EQ(b->GetBpm(), 98);
    EXPECT_EQ(b->GetGenre(), QStringLiteral("Pop"));

    EXPECT_EQ(readBytes(library.DirectoryStatusPath()), encodeDirectoryStatus(expected));
    // One line for ALL SONGS and one for each of the three folders with songs.
    EXPECT_EQ(readBytes(library.DirectoryStatusPath()).count('\n'), 4);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().songsFound, 4);
    EXPECT_EQ(progress.last().songsRead, 4);
    EXPECT_EQ(progress.last().foldersSearched, 6); // root, A, B, c, deeper, only

    // The start-up after this scan finds the same library in the files.
    ASSERT_TRUE(library.SaveDatabase());
    SongLibrary next(clock, messages, home.paths());
    ASSERT_TRUE(next.LoadLibraryAtStartup());
    EXPECT_EQ(next.DirectoryList(), expected);
    // Comparing the encoded bytes covers the stored fields, the identifiers and the order in one
    // step.
    EXPECT_EQ(encodeSongDatabase(next.m_arrSongs), encodeSongDatabase(library.m_arrSongs));
}

// A start trusts the database only beside the directory status file, and a scan keeps
// that file only for a database it finished: a quit at any moment of a scan makes the
// next start scan again, never trust an empty or half library.
TEST_F(DriveScan, OnlyAFinishedScanIsTrustedByTheNextStart)
{
    ASSERT_TRUE(writeSong(at("m/a.mp3")));
    ASSERT_TRUE(writeSong(at("m/b.mp3")));
    const QByteArray damaged = QByteArray::fromHex("05000000") + "\x03" "abc";
    // What the earlier run left in the home: no files, a good database with its status file, or a
    // damaged database with its status file.
    enum class Before { Nothing, Library, DamagedDatabase };
    const struct {
        const char* name;
        Before before;
        bool quitDuringScan;
        bool nextStartTrustsFiles;
    } cases[] = {
        { "first scan, quit", Before::Nothing, true, false },
        { "first scan to its end", Before::Nothing, false, true },
        { "refresh, quit", Before::Library, true, false },
        { "rebuild of a damaged database, quit", Before::DamagedDatabase, true, false },
        { "rebuild of a damaged database to its end", Before::DamagedDatabase, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case has its own home, since the files one case leaves would decide how the next
        // one starts.
        TestHome caseHome;
        ScriptedMessages caseMessages;
        {
            SongLibrary previous(clock, caseMessages, caseHome.paths());
            if (c.before == Before::Library) {
                previous.AddSong(song(0, at("m/"), QStringLiteral("a.mp3")));
                ASSERT_TRUE(previous.SaveDatabase());
                ASSERT_TRUE(writeBytes(previous.DirectoryStatusPath(), "ALL SONGS\n"));
            } else if (c.before == Before::DamagedDatabase) {
                ASSERT_TRUE(writeBytes(previous.DatabasePath(), damaged));
                ASSERT_TRUE(writeBytes(previous.DirectoryStatusPath(), "ALL SONGS\n"));
            }
        }
        // The earlier library is destroyed by now, so this one knows of it only through the files.
        auto run = std::make_unique<SongLibrary>(clock, caseMessages, caseHome.paths());
        const bool loaded = run->LoadLibraryAtStartup();
        // The damaged database is refused although its status file is there, so in that case too
        // the scan begins with nothing loaded.
        ASSERT_EQ(loaded, c.before == Before::Library);
        EXPECT_TRUE(caseMessages.shown.isEmpty()); // nothing holds the scan up
        const ScanPlan plan = planScan({ tree.path() }, {}, {}, [](const MountEntry&) { return false; });
        // Both callbacks may be empty; the scan then runs without reporting its progress or its
        // end.
        ASSERT_TRUE(run->ScanDrives(plan, {}, {}));
        // The clock has not moved since the scan started, so a quit here comes before its end.
        // Asking IsComplete first keeps an unfinished library from being saved over the database
        // on disk.
        if (c.quitDuringScan) {
            // The quit: what the window saves at close, then the library goes away.
            if (run->IsComplete())
                ASSERT_TRUE(run->SaveDatabase());
            run.reset();
        } else {
            clock.advance(0);
            ASSERT_FALSE(run->IsScanning());
            if (c.before == Before::DamagedDatabase) {
                // The notice comes once the rebuild is over.
                ASSERT_EQ(caseMessages.shown.size(), 1);
                EXPECT_TRUE(caseMessages.shown[0].text.contains(QStringLiteral(".damaged-")));
            }
            // SaveDatabase is not called on this path, yet the next start must find both songs: a
            // finished scan has to leave the database on disk as well as the status file.
            run.reset();
        }
        SongLibrary next(clock, caseMessages, caseHome.paths());
        EXPECT_EQ(next.LoadLibraryAtStartup(), c.nextStartTrustsFiles);
        if (c.nextStartTrustsFiles)
            EXPECT_EQ(next.m_arrSongs.GetSize(), 2);
        // LoadDatabase does not ask for the status file, so it succeeds where the start above was
        // refused. The scan that was cut short cost the old library its trust, not its songs.
        if (c.before == Before::Library) // the library of the earlier run is kept
            EXPECT_TRUE(next.LoadDatabase());
    }
}

TEST_F(DriveScan, OnlyRegularFilesNamedMp3InAnyCaseAreSongs)
{
    ASSERT_TRUE(writeSong(at("m/SONG.MP3")));
    ASSERT_TRUE(writeSong(at("m/b.Mp3")));
    // Ten bytes are too few for an ID3v1 tag, which takes 128. The file still counts as a song,
    // with an empty title.
    ASSERT_TRUE(writeBytes(at("m/tiny.mp3"), "ten bytes!"));
    ASSERT_TRUE(writeBytes(at("m/notes.txt"), "x"));
    ASSERT_TRUE(writeBytes(at("m/a.mp3x"), "x"));
    ASSERT_TRUE(writeBytes(at("m/mp3"), "x"));
    ASSERT_TRUE(QDir().mkpath(at("m/folder.mp3")));
    // Opening a named pipe for reading normally waits for a writer, so a scan that went by the
    // name alone could hang here.
    ASSERT_EQ(::mkfifo(at("m/pipe.mp3").toUtf8().constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(at("m/gone"), at("m/dangling.mp3")));
    // A link to a regular file is a song of its own under the link's name, beside the file it
    // leads to. The dangling link has no file behind it and is left out.
    ASSERT_TRUE(QFile::link(at("m/SONG.MP3"), at("m/link.mp3")));
    ASSERT_TRUE(writeBytes(at("txt-only/readme.txt"), "x"));
    scan({ tree.path() });

    EXPECT_EQ(library.DirectoryList(), (QStringList { allSongsEntry(), at("m/") }));
    EXPECT_EQ(songPaths(), (QStringList { at("m/b.Mp3"), at("m/link.mp3"), at("m/SONG.MP3"), at("m/tiny.mp3") }));
    EXPECT_TRUE(library.m_arrSongs.FindByPath(at("m/tiny.mp3"))->GetTitle().isEmpty());
}

TEST_F(DriveScan, AFolderMetTwiceIsListedOnce)
{
    ASSERT_TRUE(writeSong(at("Music/a.mp3")));
    ASSERT_TRUE(QFile::link(at("Music"), at("MUSIC")));          // the same folder, spelt in capitals
    ASSERT_TRUE(QFile::link(at("Music"), at("Music/again")));    // a link back to itself
    // A link can be made before its target exists, which is what lets these two point at each
    // other. Opening either one fails, because the system gives up following them.
    ASSERT_TRUE(QFile::link(at("loop-b"), at("loop-a")));        // links that only lead to each other
    ASSERT_TRUE(QFile::link(at("loop-a"), at("loop-b")));
    // The folder is asked for under two names, with and without a slash, and once more through its
    // parent. It is also reached as Music/again, a different path, so comparing path texts alone
    // would not recognise it, and the scan would go down into again/again.
    scan({ at("Music"), at("MUSIC/"), tree.path(), at("Music/") });

    EXPECT_EQ(library.DirectoryList(), (QStringList { allSongsEntry(), at("Music/") }));
    EXPECT_EQ(songPaths(), QStringList { at("Music/a.mp3") });
}

TEST_F(DriveScan, NamesThatAreNotUtf8SurviveScanDatabaseAndTagWrite)
{
    const QByteArray dirBytes = QFile::encodeName(root()) + "caf\xe9/";
    const QByteArray fileBytes = dirBytes + "b\xff.mp3";
    // The system calls take the bytes as they are. Neither e9 before a slash nor ff is valid
    // UTF-8, so these names test that nothing on the way replaces a byte it cannot decode.
    ASSERT_EQ(::mkdir(dirBytes.constData(), 0755), 0);
    const QByteArray song = fixtureAudio() + makeTag({ "Odd", "", "", "", "", 255 });
    const int fd = ::open(fileBytes.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, song.constData(), size_t(song.size())), song.size());
    ::close(fd);
    scan({ tree.path() });

    ASSERT_EQ(library.m_arrSongs.GetSize(), 1);
    const CSongRecord* s = library.m_arrSongs[0];
    // The comparison is made in bytes because the file can be opened again only if the exact name
    // comes back.
    EXPECT_EQ(encodeFileName(s->GetFullPath()), fileBytes);
    EXPECT_EQ(s->GetTitle(), QStringLiteral("Odd"));
    EXPECT_EQ(encodeFileName(library.DirectoryList().at(1)), dirBytes);
    EXPECT_TRUE(readBytes(library.DirectoryStatusPath()).contains(dirBytes + '\n'));

    ASSERT_TRUE(library.SaveDatabase());
    EXPECT_TRUE(readBytes(library.DatabasePath()).contains("b\xff.mp3"));
    // Loading takes the name through the database file, so the check below does not merely see the
    // record from the scan again.
    ASSERT_TRUE(library.LoadDatabase());
    EXPECT_EQ(encodeFileName(library.m_arrSongs[0]->GetFullPath()), fileBytes);

    // The tag editor reaches the file through the same name.
    CTagEditor editor;
    editor.LoadTagEditor(*library.m_arrSongs[0]);
    editor.m_strArtist = QStringLiteral("Written");
    ASSERT_TRUE(editor.SaveTagEditor(library.m_arrSongs, messages));
    // Read from the file once more, so the artist must have reached the disk and not just the
    // record in memory.
    EXPECT_EQ(readSongFile(library.m_arrSongs[0]->GetDirectory(), library.m_arrSongs[0]->GetFileName())->GetArtist(),
              QStringLiteral("Written"));

    // QTemporaryDir cannot remove what it cannot name.
    EXPECT_EQ(::unlink(fileBytes.constData()), 0);
    // rmdir removes only an empty folder, so the file has to go first.
    EXPECT_EQ(::rmdir(dirBytes.constData()), 0);
}

TEST_F(DriveScan, AFolderTheDirectoryListFileCannotHoldIsLeftOutAndNamed)
{
    // The status file holds one folder a line, so of these eight names only the two with a line
    // feed cannot be kept.
    struct Case {
        const char* name;
        bool kept;
    };
    const Case cases[] {
        { "plain", true },          { "two\nlines", false }, { "ends in lf\n", false },
        { "cr\rinside", true },     { "ends in cr\r", true }, // the entry ends with "/", not the CR
        { "tab\tinside", true },    { "bar|inside", true },    { "blank at end ", true },
    };
    // Collects the entries the next start should read back: ALL SONGS and the six folders that can
    // be written.
    QStringList kept { allSongsEntry() };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeSong(at(QString::fromLatin1(c.name) + "/a.mp3"))) << c.name;
        if (c.kept)
            kept << at(QString::fromLatin1(c.name) + '/');
    }
    scan({ tree.path() });
    // Every folder is in this run's list and its songs are in the library.
    EXPECT_EQ(library.DirectoryList().size(), std::size(cases) + 1);
    EXPECT_EQ(library.m_arrSongs.GetSize(), qsizetype(std::size(cases)));

    // Both folders are named in one message, not in one each.
    ASSERT_EQ(messages.shown.size(), 1);
    const QString text = messages.shown[0].text;
    EXPECT_TRUE(text.contains(library.DirectoryStatusPath())) << text.toStdString();
    // The message shows the line feed as a backslash and an n, so the name stays on one line.
    EXPECT_TRUE(text.contains('"' + at("two\\nlines/") + '"')) << text.toStdString();
    EXPECT_TRUE(text.contains('"' + at("ends in lf\\n/") + '"')) << text.toStdString();
    // The tree's path occurs once for each folder named, so no folder besides these two is
    // mentioned. The status file does not add to the count, because it lies in the home, outside
    // the tree.
    EXPECT_EQ(text.count(root()), 2);

    // The next start reads back exactly the folders that were written.
    ASSERT_TRUE(library.SaveDatabase());
    SongLibrary next(clock, messages, home.paths());
    ASSERT_TRUE(next.LoadLibraryAtStartup());
    QStringList expected = kept;
    sortDirectoryList(expected);
    EXPECT_EQ(next.DirectoryList(), expected);
    // The database can hold what the list file cannot: the next start has six folders in its list
    // but all eight songs.
    EXPECT_EQ(next.m_arrSongs.GetSize(), qsizetype(std::size(cases)));
}

TEST_F(DriveScan, VeryDeepTreesAndVanishedFoldersEndCleanly)
{
    // 2,500 levels: deeper than any path the system can open by name.
    int fd = ::open(QFile::encodeName(tree.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int depth = 0; depth < 2500; ++depth) {
        // Each folder is made relative to the one just opened, because the full path outgrows what
        // the system accepts: 2,500 times d/ is 5,000 characters, and Linux takes paths of up to
        // 4,096 bytes.
        ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        // Depth 0 makes the first level, so depth 100 makes level 101. The loop below that builds
        // the expected path therefore runs up to and including 100. The song lies where its path
        // can still be used by name.
        if (depth == 100) {
            const int song = ::openat(fd, "deep.mp3", O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(song, 0);
            ::close(song);
        }
    }
    ::close(fd);
    QString deep = root();
    for (int depth = 0; depth <= 100; ++depth)
        deep += QStringLiteral("d/");

    // The missing folders stand before and after the real one, so neither may stop the scan or
    // keep its songs out.
    scan({ at("vanished"), tree.path(), QStringLiteral("/no/such/folder") });
    EXPECT_EQ(library.DirectoryList(), (QStringList { allSongsEntry(), deep }));
    EXPECT_EQ(songPaths(), QStringList { deep + QStringLiteral("deep.mp3") });

    // Remove the tree level by level from the bottom; QTemporaryDir cannot reach so deep.
    fd = ::open(QFile::encodeName(tree.path()).constData(), O_RDONLY | O_DIRECTORY);
    std::vector<int> fds { fd };
    for (int depth = 0; depth < 2500; ++depth)
        fds.push_back(::openat(fds.back(), "d", O_RDONLY | O_DIRECTORY));
    for (int depth = 2499; depth >= 0; --depth) {
        ::close(fds[size_t(depth) + 1]);
        if (depth == 100)
            ::unlinkat(fds[size_t(depth) + 1], "deep.mp3", 0);
        ::unlinkat(fds[size_t(depth)], "d", AT_REMOVEDIR);
    }
    ::close(fd);
}

TEST_F(DriveScan, NothingFoundGivesAllSongsAlone)
{
    // This song has to disappear: a scan that finds nothing still replaces the library.
    library.AddSong(std::make_unique<CSongRecord>());
    scan({ tree.path() });
    EXPECT_TRUE(library.m_arrSongs.IsEmpty());
    EXPECT_EQ(library.DirectoryList(), QStringList { allSongsEntry() });
    EXPECT_EQ(readBytes(library.DirectoryStatusPath()), QByteArray("ALL SONGS\n"));
}

TEST_F(DriveScan, RefreshAsksAndTheScanReplacesTheLibraryOnlyAtItsEnd)
{
    ASSERT_TRUE(writeSong(at("m/a.mp3")));
    library.AddSong(std::make_unique<CSongRecord>());
    library.AddSong(std::make_unique<CSongRecord>());

    // The question takes its answer from this queue. No and Cancel both decline and leave the
    // counter at 2, one for each song added above.
    for (MsgAnswer no : { MsgAnswer::No, MsgAnswer::Cancel }) {
        messages.answers.enqueue(no);
        EXPECT_FALSE(library.ConfirmRefresh());
        EXPECT_EQ(library.m_nSongCounter, 2);
    }
    messages.answers.enqueue(MsgAnswer::Yes);
    ASSERT_TRUE(library.ConfirmRefresh());
    // Agreeing sets back only the counter, so that the new songs are numbered from 0. The two old
    // songs stay until the scan has ended.
    EXPECT_EQ(library.m_nSongCounter, 0);
    // One question for each answer given: No, Cancel and Yes.
    ASSERT_EQ(messages.shown.size(), 3);
    EXPECT_EQ(messages.shown[0].text, refreshQuestion());
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Refresh?"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNoCancel);

    ASSERT_TRUE(startScan({ tree.path() }));
    EXPECT_TRUE(library.IsScanning());
    // The refused call must not leave its callbacks behind either: finished is 1 and not 2 at the
    // end.
    EXPECT_FALSE(startScan({ tree.path() })); // one scan at a time
    EXPECT_EQ(library.m_arrSongs.GetSize(), 2); // the old library until the scan ends
    clock.advance(0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(songPaths(), QStringList { at("m/a.mp3") });
    EXPECT_EQ(library.m_arrSongs[0]->GetSongId(), 0);
}

TEST_F(DriveScan, ALibraryDestroyedDuringItsScanHearsNothingMore)
{
    ASSERT_TRUE(writeSong(at("m/a.mp3")));
    {
        // The callbacks write to the fixture, which outlives this library, so a late call would
        // show up in finished or progress.
        SongLibrary shortLived(clock, messages, home.paths());
        ASSERT_TRUE(shortLived.ScanDrives(planScan({ tree.path() }, {}, {}, [](const MountEntry&) { return false; }),
                                          [this](const ScanProgress& p) { progress.append(p); },
                                          [this] { ++finished; }));
    }
    // Gives anything the destroyed library left waiting on the clock a chance to run.
    clock.advance(10);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(clock.activeTimers(), 0);
    // Both libraries were built on the same home, so this is also the path the destroyed one would
    // have written to.
    EXPECT_FALSE(QFileInfo::exists(library.DirectoryStatusPath()));
}
