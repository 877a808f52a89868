// The play list queue: library songs with their analysed lengths, the front entry, moves,
// file-manager drops, resolving entries to files, and library rows queued in order.

#include "library/CTagEditor.h"
#include "library/SongListModel.h"
#include "platform/FileNames.h"
#include "platform/Messages.h"
#include "playlists/LibraryQueue.h"
#include "playlists/PlayListResolve.h"
#include "playlists/ShellDrop.h"

#include "PlayListRig.h"

#include <gtest/gtest.h>

// Builds small queues in a PlayListModel, by hand or from library songs added to a PlayListRig,
// and compares the resulting entries as whole values. An entry carries its own text, length,
// tempo, artist and path, while its tag ties it to a library song or marks it as a dropped file.
// Library rows and dropped files come in through separate calls but end up in the same list, and
// resolving an entry leads back to a path, a start position and perhaps a song. Identifiers follow
// the order in which the songs were added, starting at 0, so the expected tags depend on the order
// of the setup calls.
TEST(PlayListModel, InsertSongAnalysesTheFileForItsLength)
{
    PlayListRig rig;
    CSongRecord* a = rig.addSong(QStringLiteral("music"), QStringLiteral("a.mp3"), QStringLiteral("Abba"), 128);
    // The named sample runs for five seconds where the default one runs for three, so a length
    // taken from the wrong file would show.
    CSongRecord* b = rig.addSong(QStringLiteral("music"), QStringLiteral("b.mp3"), QStringLiteral("Blur"), 95,
                                 QStringLiteral("ramp_stereo_44k_vbr"));
    CSongRecord* gone = rig.addSong(QStringLiteral("music"), QStringLiteral("gone.mp3"));
    // Only the file goes; the record stays in the library, so the song can still be queued but has
    // nothing to measure.
    QFile::remove(gone->GetFullPath());

    rig.list.InsertSong(0, *a);
    // The third argument replaces the shown text only: the tag and the path below are still those
    // of b.
    rig.list.InsertSong(0, *b, QStringLiteral("shown.mp3")); // at the front
    rig.list.InsertSong(99, *gone);                           // past the end: appended

    // The tags read 1, 0, 2 because they are song identifiers and not rows.
    const std::vector<PlayListEntry> expected {
        { QStringLiteral("shown.mp3"), 1, QStringLiteral("00:05"), QStringLiteral("95"), QStringLiteral("Blur"), b->GetFullPath() },
        { QStringLiteral("a.mp3"), 0, QStringLiteral("00:03"), QStringLiteral("128"), QStringLiteral("Abba"), a->GetFullPath() },
        { QStringLiteral("gone.mp3"), 2, QString(), QStringLiteral("0"), QString(), gone->GetFullPath() }, // no file, no length
    };
    EXPECT_EQ(rig.list.Entries(), expected);
    EXPECT_EQ(rig.list.data(rig.list.index(1, PlayListModel::kLenColumn)).toString(), QStringLiteral("00:03"));
    const QStringList headers { "Play", "Len", "BPM", "Artist" };
    // Only the first column is 200 wide; the three after it take 80 each.
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(rig.list.headerData(c, Qt::Horizontal).toString(), headers[c]);
        EXPECT_EQ(PlayListModel::ColumnWidth(c), c == 0 ? 200 : 80);
    }
}

TEST(PlayListModel, TheTransportTakesTheFrontEntry)
{
    PlayListModel list;
    EXPECT_EQ(list.FrontEntry(), nullptr);
    list.DeleteFront(); // nothing to delete
    // Both insertions go to row 0, so the second one pushes b.mp3 down and a.mp3 ends up in front.
    list.InsertEntry(0, { QStringLiteral("b.mp3"), 2 });
    list.InsertEntry(0, { QStringLiteral("a.mp3"), 1 });
    // An assertion and not an expectation, because the next lines dereference the pointer.
    ASSERT_NE(list.FrontEntry(), nullptr);
    EXPECT_EQ(list.FrontEntry()->text, QStringLiteral("a.mp3"));
    EXPECT_EQ(list.FrontEntry()->tag, 1);
    list.DeleteFront();
    EXPECT_EQ(list.FrontEntry()->text, QStringLiteral("b.mp3"));
    list.DeleteFront();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(PlayListModel, MoveEntryPutsItBeforeTheTargetRow)
{
    struct Case {
        int from;
        int to;
        const char* order;
        int at;
    };
    // The target row is counted before the entry is taken out. Moving 1 to 4 lifts B out, which
    // shifts E from row 4 to row 3, and B lands before it at row 3. So a downward move ends at the
    // target minus one, and an upward move at the target itself.
    const Case cases[] = {
        { 1, 4, "ACDBE", 3 },  // the second onto the fifth: fourth place
        { 1, 5, "ACDEB", 4 },  // below the last entry: last
        { 1, 1, "ABCDE", 1 },  // onto itself
        { 1, 2, "ABCDE", 1 },  // just before the next one
        { 3, 0, "DABCE", 0 },  // upwards
        { 7, 0, "ABCDE", -1 }, // no such entry
    };
    for (const Case& c : cases) {
        PlayListModel list;
        for (const char* t : { "A", "B", "C", "D", "E" })
            list.InsertEntry(list.GetCount(), { QString::fromLatin1(t) });
        // The result is the row where the entry ended up, which is what a caller needs to select
        // it again; -1 goes with an unchanged list.
        EXPECT_EQ(list.MoveEntry(c.from, c.to), c.at) << c.from << "->" << c.to;
        QString order;
        for (const PlayListEntry& e : list.Entries())
            order += e.text;
        EXPECT_EQ(order, QString::fromLatin1(c.order)) << c.from << "->" << c.to;
    }
}

TEST(PlayListModel, FileManagerDropsAppendMp3FilesOnly)
{
    PlayListModel list;
    list.InsertEntry(0, { QStringLiteral("first.mp3"), 0 });
    // The ending is compared without regard to case and must close the file name itself: neither
    // ".mp3.part" nor a folder called "y.mp3" is enough.
    const QStringList dropped {
        QStringLiteral("/x/Song.MP3"),       QStringLiteral("/x/notes.txt"),  QStringLiteral("/x/mix.mp3.part"),
        QStringLiteral("/y.mp3/notes.txt"),  QStringLiteral("/x/b.mp3"),
    };
    // The result counts the files added, not the three entries the list then holds.
    EXPECT_EQ(list.AppendDroppedFiles(dropped), 2);
    // A dropped file keeps its full path as the entry's text and has no length, tempo or artist.
    const std::vector<PlayListEntry> expected {
        { QStringLiteral("first.mp3"), 0 },
        { QStringLiteral("/x/Song.MP3"), kTagDroppedFile },
        { QStringLiteral("/x/b.mp3"), kTagDroppedFile },
    };
    EXPECT_EQ(list.Entries(), expected);
}

TEST(ShellDrop, LocalFileUrlsGiveTheFileSystemsBytes)
{
    const QList<QUrl> urls {
        QUrl(QStringLiteral("file:///home/dj/My%20Song.mp3")),
        QUrl(QStringLiteral("https://example.com/a.mp3")),
        QUrl(QStringLiteral("file:///home/dj/%FFbad.mp3")),
        QUrl::fromLocalFile(QStringLiteral("/home/dj/\u00e9t\u00e9.mp3")),
    };
    // The https address is left out without leaving a gap, so the bad.mp3 path is at index 1 and
    // not 2.
    const QStringList paths = localFilesFromUrls(urls);
    ASSERT_EQ(paths.size(), 3);
    EXPECT_EQ(paths[0], QStringLiteral("/home/dj/My Song.mp3"));
    // The byte FF is not valid UTF-8, yet it has to survive the way through QString and back, or
    // the file could not be opened. The literal is split in two because b, a and d are hex digits
    // and would otherwise be read as part of the \xff escape.
    EXPECT_EQ(encodeFileName(paths[1]), QByteArray("/home/dj/\xff" "bad.mp3"));
    EXPECT_EQ(paths[2], QStringLiteral("/home/dj/\u00e9t\u00e9.mp3"));
}

TEST(PlayListResolve, EntriesNameTheirFiles)
{
    PlayListRig rig;
    CSongRecord* a = rig.addSong(QStringLiteral("music"), QStringLiteral("a.mp3"));
    // Only this song has a start position, so 1500 in a result shows that the entry resolved to
    // this record.
    a->SetStartPosition(1500);
    CSongRecord* b = rig.addSong(QStringLiteral("music"), QStringLiteral("b.mp3"));

    struct Case {
        PlayListEntry entry;
        QString path;
        int startMs;
        const CSongRecord* song;
    };
    // The first four entries carry no path of their own. A full path as text beats the tag, which
    // is why "/x/a.mp3" with tag 0 finds no song; otherwise the tag is looked up, and if no song
    // has it the text itself is given back as the path.
    const Case cases[] = {
        { { QStringLiteral("a.mp3"), 0 }, a->GetFullPath(), 1500, a },                 // a library song
        { { QStringLiteral("b.mp3"), 0 }, a->GetFullPath(), 1500, a },                 // the tag decides
        { { QStringLiteral("/x/a.mp3"), 0 }, QStringLiteral("/x/a.mp3"), 0, nullptr }, // a full path
        { { QStringLiteral("lost.mp3"), 42 }, QStringLiteral("lost.mp3"), 0, nullptr }, // no such song
        // Queued before a scan renumbered the library: the path the entry was made with
        // wins over an identifier that now names another song, or none.
        { { QStringLiteral("b.mp3"), 0, {}, {}, {}, b->GetFullPath() }, b->GetFullPath(), 0, b },
        { { QStringLiteral("a.mp3"), 0, {}, {}, {}, a->GetFullPath() }, a->GetFullPath(), 1500, a },
        { { QStringLiteral("gone.mp3"), 42, {}, {}, {}, QStringLiteral("/m/gone.mp3") }, QStringLiteral("/m/gone.mp3"), 0, nullptr },
    };
    for (const Case& c : cases) {
        const ResolvedEntry r = ResolvePlayListEntry(c.entry, rig.songs);
        EXPECT_EQ(r.path, c.path) << c.entry.text.toStdString();
        EXPECT_EQ(r.startPositionMs, c.startMs) << c.entry.text.toStdString();
        EXPECT_EQ(r.song, c.song) << c.entry.text.toStdString();
    }
}

TEST(LibraryQueue, RowsGoInListOrderWithTheirDetails)
{
    PlayListRig rig;
    for (const char* name : { "a.mp3", "b.mp3", "c.mp3", "d.mp3" })
        rig.addSong(QStringLiteral("m"), QString::fromLatin1(name), QStringLiteral("Artist"), 120);
    CTagEditor editor;
    ScriptedMessages messages;
    SongListModel library(rig.songs, editor, messages);
    // With this filter the four songs are rows 0 to 3 in the order they were added, and the row
    // numbers below rely on that.
    library.ApplyDirectoryFilter(QStringLiteral("ALL SONGS"));

    // Enter on three selected rows: three entries at the end, in row order.
    rig.list.InsertEntry(0, { QStringLiteral("/x/first.mp3"), kTagDroppedFile });
    // The result is the list row of the last entry added and not a count: the entries take rows 1,
    // 2 and 3. The insertion further down also gives 3, for two songs placed at rows 2 and 3.
    EXPECT_EQ(AppendLibraryRows(rig.list, library, { 0, 2, 3 }), 3);
    EXPECT_EQ(rig.texts(), (QStringList { "/x/first.mp3", "a.mp3", "c.mp3", "d.mp3" }));
    const PlayListEntry& c = rig.list.GetAt(2);
    EXPECT_EQ(c.tag, 2);
    EXPECT_EQ(c.length, QStringLiteral("00:03"));
    EXPECT_EQ(c.bpm, QStringLiteral("120"));
    EXPECT_EQ(c.artist, QStringLiteral("Artist"));

    // Two songs dropped on the third row become the third and fourth; the third moves to fifth.
    EXPECT_EQ(InsertLibraryRows(rig.list, library, { 1, 3 }, 2), 3);
    // d.mp3 now stands in the list twice; a song already queued may be queued again.
    EXPECT_EQ(rig.texts(), (QStringList { "/x/first.mp3", "a.mp3", "b.mp3", "d.mp3", "c.mp3", "d.mp3" }));
    EXPECT_EQ(AppendLibraryRows(rig.list, library, { 9 }), -1); // no such row
}

TEST(PlayListModel, EntriesShowTheDetectedTempoAndNameTheirFiles)
{
    PlayListRig rig;
    // A tempo of 0 leaves room for a detected one, while b comes with a tempo of its own.
    CSongRecord* a = rig.addSong(QStringLiteral("music"), QStringLiteral("a.mp3"), QStringLiteral("Abba"), 0);
    CSongRecord* b = rig.addSong(QStringLiteral("music"), QStringLiteral("b.mp3"), QStringLiteral("Blur"), 95);
    rig.list.InsertSong(0, *a);
    rig.list.InsertSong(1, *b);
    rig.list.AppendDroppedFiles({ QStringLiteral("/elsewhere/c.mp3") });
    // The dropped file has no library record, so its path comes from the entry itself.
    EXPECT_EQ(rig.list.SongPaths(), (QStringList { a->GetFullPath(), b->GetFullPath(), "/elsewhere/c.mp3" }));

    // A tempo detected after the songs were queued reaches their entries; the DJ's stays.
    int changed = 0;
    QObject::connect(&rig.list, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    a->SetDetectedBpm(131.25);
    b->SetDetectedBpm(96.5);
    // Entries hold the tempo as text, so a change to the record has to be carried over to them by
    // this call.
    rig.list.RefreshTempos(rig.songs);
    EXPECT_EQ(rig.list.GetAt(0).bpm, QStringLiteral("131.25"));
    EXPECT_EQ(rig.list.GetAt(1).bpm, QStringLiteral("95"));
    EXPECT_EQ(rig.list.GetAt(2).bpm, QString());
    // Of three entries only the first one changed, so there is one signal; the second refresh
    // finds the same text and stays silent.
    EXPECT_EQ(changed, 1);
    rig.list.RefreshTempos(rig.songs);
    EXPECT_EQ(changed, 1);
}
