// The played list without its widget: the start texts, logging, the history file and
// its damaged forms, the saved list and queueing songs again, on real files.

#include "platform/BackgroundFileWriter.h"
#include "platform/FileBackups.h"
#include "platform/FileDialogs.h"
#include "platform/FileNames.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "playlists/PlayListCommands.h"
#include "playlists/PlayListFile.h"
#include "playlists/PlayedHistory.h"
#include "playlists/PlayedHistoryFile.h"
#include "playlists/PlayedListCommands.h"
#include "playlists/PlayedListModel.h"

#include "PlayListRig.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The date is fixed at 7 March 2002, so every song logged through this helper must show
// 03/07/2002.
QDateTime at(int h, int m, int s)
{
    return QDateTime(QDate(2002, 3, 7), QTime(h, m, s));
}

// The path stays empty, so code that needs the file has to find it from the name and the
// identifier. The length 03:25 differs from that of the fixtures, which shows whether a text came
// from the record or from the file.
CPlayedRecord record(const QString& name, int bpm = 0, int id = -1)
{
    return CPlayedRecord { bpm, id, QStringLiteral("03:25"), QStringLiteral("03/07/2002"), QStringLiteral("9:05:03 PM"),
                           name, {} };
}

struct Played : PlayListRig, ::testing::Test {
    VirtualClock clock;
    ScriptedMessages messages;
    ScriptedFileDialogs dialogs;
    PlayedListModel played;
    // Declared last because it is built from the members above it and from the rig's list and
    // songs, which the base class constructs first.
    PlayedListCommands commands { played, list, songs, messages, dialogs };

    // Names in row order, with row 0, the newest song, first.
    QStringList names() const
    {
        QStringList out;
        for (const CPlayedRecord& r : played.Records())
            out << r.name;
        return out;
    }
};

} // namespace

// The hour has no leading zero, but minutes and seconds do. Hours 0 and 12 both show as 12, told
// apart by AM and PM, and 21 becomes 9 PM.
TEST(PlayedTexts, TwelveHourTimesAndTheDate)
{
    struct Case {
        QTime time;
        const char* text;
    };
    const Case cases[] = {
        { QTime(12, 30, 0), "12:30:00 PM" }, { QTime(0, 5, 9), "12:05:09 AM" }, { QTime(21, 5, 3), "9:05:03 PM" },
        { QTime(11, 59, 59), "11:59:59 AM" }, { QTime(13, 0, 0), "1:00:00 PM" }, { QTime(9, 7, 0), "9:07:00 AM" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(playedTimeText(c.time), QLatin1String(c.text)) << c.text;
    EXPECT_EQ(playedDateText(QDate(2002, 3, 7)), QStringLiteral("03/07/2002"));
    EXPECT_EQ(playedDateText(QDate(2024, 12, 25)), QStringLiteral("12/25/2024"));
}

TEST_F(Played, SongsAreLoggedNewestFirstWithTheirStartTexts)
{
    CSongRecord* a = addSong(QStringLiteral("Music"), QStringLiteral("a.mp3"), QStringLiteral("Abba"), 128);
    CSongRecord* b = addSong(QStringLiteral("Music"), QStringLiteral("b.mp3"), QStringLiteral("Boney"), 0);
    const QString outside = copyFixture(QStringLiteral("x/c.mp3"));

    played.LogPlayed(a, a->GetFullPath(), QStringLiteral("00:03"), at(21, 5, 3));
    played.LogPlayed(b, b->GetFullPath(), QStringLiteral("00:03"), at(0, 5, 9));
    // Without a library record the path is all there is to log, so it becomes the name.
    played.LogPlayed(nullptr, outside, QStringLiteral("00:03"), at(12, 30, 0));

    EXPECT_EQ(names(), (QStringList { outside, QStringLiteral("b.mp3"), QStringLiteral("a.mp3") }));
    // The BPM and identifier come from the library song, the name is the bare file name and the
    // full path is kept beside it. Row 2 is the song logged first.
    EXPECT_EQ(played.GetAt(2), (CPlayedRecord { 128, a->GetSongId(), QStringLiteral("00:03"), QStringLiteral("03/07/2002"),
                                                QStringLiteral("9:05:03 PM"), QStringLiteral("a.mp3"), a->GetFullPath() }));
    // A file that is not in the library has no BPM, and its name is its path.
    EXPECT_EQ(played.GetAt(0).bpm, 0);
    EXPECT_TRUE(played.GetAt(0).path.isEmpty());
    EXPECT_EQ(played.GetAt(0).time, QStringLiteral("12:30:00 PM"));
    EXPECT_EQ(played.GetAt(1).time, QStringLiteral("12:05:09 AM"));

    // What the five columns show.
    QStringList cells;
    // The columns have an order of their own: name, date, time, length, BPM, while the record
    // starts with the BPM and the identifier.
    for (int c = 0; c < PlayedListModel::kColumnCount; ++c)
        cells << played.index(2, c).data().toString();
    EXPECT_EQ(cells, (QStringList { "a.mp3", "03/07/2002", "9:05:03 PM", "00:03", "128" }));
    QStringList headers;
    for (int c = 0; c < PlayedListModel::kColumnCount; ++c)
        headers << played.headerData(c, Qt::Horizontal).toString() + QLatin1Char('/')
                + QString::number(PlayedListModel::ColumnWidth(c));
    EXPECT_EQ(headers, (QStringList { "Played/225", "Date/80", "Time/80", "Len/80", "BPM/80" }));
}

TEST(PlayedHistoryFile, RoundTripAndTheLongNameForm)
{
    // 300 + 4 = 304 characters, more than a one-byte length can count, which forces the long form.
    const QString longName = QString(300, QLatin1Char('n')) + QStringLiteral(".mp3");
    std::vector<CPlayedRecord> records { record(longName, 125, 7), record(QStringLiteral("/media/usb/Ünïcode set.mp3")),
                                         record(QString()) };
    const QByteArray bytes = encodePlayedHistory(records);

    // The count, then the 304-character name in the three-byte form: 0xFF, then 304.
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("03000000"));
    // 304 is 0x0130, stored low byte first as 30 01.
    EXPECT_EQ(bytes.mid(4, 3), QByteArray::fromHex("ff3001"));
    EXPECT_EQ(bytes.mid(7, 304), longName.toLatin1());
    // Then the length text in the one-byte form and the BPM.
    EXPECT_EQ(bytes.mid(311, 6), QByteArray("\x05" "03:25"));
    // The offsets add up: 4 bytes of count, 3 of length mark and 304 of name end at 311; the
    // length text takes 1 + 5 bytes and ends at 317. The BPM follows as four bytes, low byte
    // first: 125 is 0x7d.
    EXPECT_EQ(bytes.mid(317, 4), QByteArray::fromHex("7d000000"));

    const DecodedPlayedHistory back = decodePlayedHistory(bytes);
    EXPECT_FALSE(back.damaged);
    EXPECT_EQ(back.records, records);
}

TEST(PlayedHistoryFile, EmptyAndDamagedFiles)
{
    // These records have empty paths, so the cases below append the trailer by hand.
    const QByteArray two = encodePlayedHistory({ record(QStringLiteral("a.mp3")), record(QStringLiteral("b.mp3")) });
    // The trailer of full paths: "PATH", the count again, a counted path per record.
    const QByteArray paths = QByteArray("PATH") + QByteArray::fromHex("02000000") + "\x08/m/a.mp3" + '\0';
    struct Case {
        const char* what;
        QByteArray bytes;
        bool damaged;
        int kept;
    };
    // Both missing and surplus bytes count as damage, but records read whole are kept. Cutting 3
    // bytes spoils the second record and leaves the first. A huge count ends at the last byte with
    // both records read, and a bad trailer costs no record.
    const Case cases[] = {
        { "no bytes", QByteArray(), false, 0 },
        { "count 0", QByteArray::fromHex("00000000"), false, 0 },
        { "whole", two, false, 2 },
        { "cut in the second record", two.left(two.size() - 3), true, 1 },
        { "cut in the count", two.left(2), true, 0 },
        { "count far beyond the bytes", QByteArray::fromHex("ffffff7f") + two.mid(4), true, 2 },
        { "bytes after the last record", two + "junk", true, 2 },
        { "a trailer of paths", two + paths, false, 2 },
        { "a trailer for another count", two + paths.left(4) + QByteArray::fromHex("03000000") + paths.mid(8), true, 2 },
        { "a trailer cut short", two + paths.left(paths.size() - 1), true, 2 },
        { "bytes after the trailer", two + paths + "x", true, 2 },
    };
    for (const Case& c : cases) {
        const DecodedPlayedHistory h = decodePlayedHistory(c.bytes);
        EXPECT_EQ(h.damaged, c.damaged) << c.what;
        EXPECT_EQ(int(h.records.size()), c.kept) << c.what;
    }
}

TEST_F(Played, TheHistoryFileIsReadAtStartAndWrittenAfterEverySongAndAtClose)
{
    const AppPaths paths = home.paths();
    const QString file = paths.dataFile(playedHistoryFileName());
    {
        BackgroundFileWriter writer(clock);
        PlayedHistory history(played, messages, writer, paths);
        // Missing: an empty list and no message.
        history.LoadPlayedList();
        EXPECT_EQ(played.GetCount(), 0);

        // A logged song is on disk once the writer has ticked, without waiting for the close.
        played.InsertAtTop(record(QStringLiteral("a.mp3")));
        // SaveSoon leaves the writing to the writer, so no file exists until the clock moves. The
        // one tick below then writes both songs.
        history.SaveSoon();
        played.InsertAtTop(record(QStringLiteral("b.mp3")));
        history.SaveSoon();
        EXPECT_FALSE(QFile::exists(file));
        clock.advance(BackgroundFileWriter::kTickMs);
        EXPECT_EQ(decodePlayedHistory(PlayListRig::read(file)).records, played.Records());

        // Clear, then the close: the file holds only the count 0; the file as this run
        // found it... did not exist, so there is no backup yet.
        commands.Clear();
        // The save at close does not wait for a tick: the file is read right after it, with the
        // clock standing still.
        EXPECT_TRUE(history.SavePlayedList());
        EXPECT_EQ(PlayListRig::read(file), QByteArray::fromHex("00000000"));
        EXPECT_FALSE(QFile::exists(backupPath(file, 1)));
    }
    // The next run keeps what it found (two songs) as generation 1 before its first write.
    ASSERT_TRUE(PlayListRig::write(file, encodePlayedHistory({ record(QStringLiteral("x.mp3")), record(QStringLiteral("y.mp3")) })));
    {
        // A fresh writer and history stand for a new run of the program; the list was emptied by
        // Clear above and is filled again from the file.
        BackgroundFileWriter writer(clock);
        PlayedHistory history(played, messages, writer, paths);
        history.LoadPlayedList();
        EXPECT_EQ(names(), (QStringList { "x.mp3", "y.mp3" }));
        played.InsertAtTop(record(QStringLiteral("z.mp3")));
        // The clock is not advanced after this, so the save is completed by the end of the block
        // and not by a tick.
        history.SaveSoon();
    } // the writer finishes its work when it goes
    EXPECT_EQ(decodePlayedHistory(PlayListRig::read(file)).records.size(), 3u);
    // The backup holds x and y as they were found, without z, which was added during the run.
    EXPECT_EQ(decodePlayedHistory(PlayListRig::read(backupPath(file, 1))).records.size(), 2u);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Played, ADamagedHistoryIsSetAsideAndItsWholeRecordsKept)
{
    const AppPaths paths = home.paths();
    const QString file = paths.dataFile(playedHistoryFileName());
    const QByteArray two = encodePlayedHistory({ record(QStringLiteral("a.mp3")), record(QStringLiteral("b.mp3")) });
    // Five bytes short: the cut falls inside the second record, so only a.mp3 can be read whole.
    ASSERT_TRUE(PlayListRig::write(file, two.left(two.size() - 5)));

    BackgroundFileWriter writer(clock);
    PlayedHistory history(played, messages, writer, paths);
    history.LoadPlayedList();
    EXPECT_EQ(names(), QStringList { "a.mp3" });
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("1 song could be read"))) << messages.shown[0].text.toStdString();
    // The damaged file has left its usual name, so a later save to that name cannot overwrite it.
    EXPECT_FALSE(QFile::exists(file));
    // The end of the name varies, hence the pattern; exactly one such file is expected, holding
    // the damaged bytes unchanged.
    const QStringList aside = QDir(home.dir()).entryList({ QStringLiteral("PlayedList.txt.damaged-*") });
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(PlayListRig::read(home.file(aside[0])), two.left(two.size() - 5));
}

TEST_F(Played, SavedListCarriesTheExtraColumnsAndLoadsBackAsAPlayList)
{
    CSongRecord* a = addSong(QStringLiteral("Music"), QStringLiteral("a.mp3"), QStringLiteral("Abba"), 128);
    const QString outside = copyFixture(QStringLiteral("x/c.mp3"), QStringLiteral("tone1k_mono_44k"));
    played.LogPlayed(a, a->GetFullPath(), QStringLiteral("00:03"), at(21, 5, 3));
    played.LogPlayed(nullptr, outside, QStringLiteral("00:02"), at(0, 5, 9));

    const QString file = home.file(QStringLiteral("night.doc"));
    // The scripted dialog takes its answers from a queue, so the answer has to be there before
    // SaveList asks.
    dialogs.answers.enqueue(file);
    ASSERT_TRUE(commands.SaveList());
    EXPECT_EQ(dialogs.requests[0].filter, QStringLiteral("Play Lists(*.doc)"));
    EXPECT_EQ(dialogs.requests[0].defaultSuffix, QStringLiteral("doc"));
    EXPECT_EQ(dialogs.requests[0].fileName, QStringLiteral("PlayedList"));
    // Compared byte for byte, blanks around the bars included. The newest song comes first, and
    // the file outside the library is written with BPM 0.
    EXPECT_EQ(PlayListRig::read(file), "Spinhall Playlist\n" + outside.toUtf8() + "   |   03/07/2002   |  12:05:09 AM  |  00:02  |  0\n"
                                  + a->GetFullPath().toUtf8() + "   |   03/07/2002   |  9:05:03 PM  |  00:03  |  128\n");

    // Loaded as a play list: the same songs, newest first.
    PlayListCommands playList(list, songs, messages, dialogs);
    ASSERT_TRUE(playList.LoadPlaylistFile(file));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0).text, outside);
    // The saved path is matched with the library again, which gives back the identifier, the
    // artist and the bare file name as the text.
    EXPECT_EQ(list.GetAt(1), (PlayListEntry { "a.mp3", a->GetSongId(), "00:03", "128", "Abba", a->GetFullPath() }));

    // Cancel writes nothing; an unwritable place says so and keeps nothing half-done.
    dialogs.answers.enqueue(QString());
    // An empty answer is a cancelled dialog. It shows no message, so the single one counted below
    // belongs to the folder that does not exist.
    EXPECT_FALSE(commands.SaveList());
    EXPECT_FALSE(commands.SaveListFile(home.file(QStringLiteral("no/such/folder/x.doc"))));
    EXPECT_EQ(messages.shown.size(), 1);
}

// A play list line ends at a line break and its path ends at a bar, and blanks at the end of a
// path would not survive reading. Such paths could not come back as they were, so they are skipped
// while the others are still saved.
TEST_F(Played, PathsAPlayListCannotHoldAreLeftOutOfTheSavedListAndNamed)
{
    // Records as a history file can hold them: any bytes in the name and the texts.
    struct Case {
        const char* name;
        bool kept;
    } table[] = {
        { "/m/a.mp3", true },       { "/m/bar|bar.mp3", false }, { "/m/line\nfeed.mp3", false },
        { "/m/space.mp3 ", false }, { "/m/tab.mp3\t", false },   { "/m/cr.mp3\r", false },
        { "/m/z.mp3", true },
    };
    std::vector<CPlayedRecord> records;
    QStringList kept;
    for (const Case& c : table) {
        records.push_back(record(QString::fromUtf8(c.name)));
        if (c.kept)
            kept << QString::fromUtf8(c.name);
    }
    // A damaged history's texts with line breaks stay on the record's line.
    records.back().length = QStringLiteral("03\n/m/injected.mp3   |   \r\n");
    // The last record's length text holds a line that looks like an entry. Written as it is, it
    // would be read back as a third path, /m/injected.mp3, and the comparison with kept would
    // fail.
    played.SetRecords(std::move(records));

    const QString file = home.file(QStringLiteral("night.doc"));
    ASSERT_TRUE(commands.SaveListFile(file));
    EXPECT_EQ(parsePlayListFile(PlayListRig::read(file)), kept);
    ASSERT_EQ(messages.shown.size(), 1);
    const QString& text = messages.shown[0].text;
    // One message covers all the paths left out. Each is looked for in its printable form, since
    // the raw names hold line breaks and tabs, and the saved ones must not be named.
    for (const Case& c : table)
        EXPECT_EQ(text.contains(printableFileName(QString::fromUtf8(c.name))), !c.kept) << c.name;
}

TEST_F(Played, AfterARefreshTheRecordsAreFoundByTheirFileNames)
{
    // The scan gives out identifiers again: 0 is now another song.
    CSongRecord* other = addSong(QStringLiteral("Music"), QStringLiteral("other.mp3"));
    CSongRecord* a = addSong(QStringLiteral("Music"), QStringLiteral("a.mp3"));
    // The identifier leads to other.mp3, whose name does not match the record, so the name decides
    // and a.mp3 is found.
    EXPECT_EQ(commands.RecordPath(record(QStringLiteral("a.mp3"), 0, other->GetSongId())), a->GetFullPath());
    EXPECT_EQ(commands.RecordPath(record(QStringLiteral("a.mp3"), 0, a->GetSongId())), a->GetFullPath());
    // A name that is a full path unknown to the library is returned unchanged.
    EXPECT_EQ(commands.RecordPath(record(QStringLiteral("/x/y.mp3"))), QStringLiteral("/x/y.mp3"));
}

TEST_F(Played, ASongThatLeftTheLibraryIsSavedWithThePathItWasPlayedFrom)
{
    CSongRecord* a = addSong(QStringLiteral("Music"), QStringLiteral("a.mp3"), QStringLiteral("Abba"), 128);
    // Copied now, because the library is emptied before the path is compared.
    const QString aPath = a->GetFullPath();
    played.LogPlayed(a, aPath, QStringLiteral("00:03"), at(21, 5, 3));
    played.InsertAtTop(record(QStringLiteral("old.mp3"), 90, 5)); // a record of an older run: a name only

    // A restart (the history file read back), then a refresh that no longer finds the song.
    const DecodedPlayedHistory history = decodePlayedHistory(encodePlayedHistory(played.Records()));
    // The path has to survive encoding and decoding, or the saved list below would hold only the
    // bare name a.mp3.
    ASSERT_FALSE(history.damaged);
    played.SetRecords(history.records);
    songs.RemoveAll();

    const QString file = home.file(QStringLiteral("night.doc"));
    ASSERT_TRUE(commands.SaveListFile(file));
    // old.mp3 has neither a stored path nor a library song, so its name is written as it stands.
    // The other song is written with its stored path.
    EXPECT_EQ(parsePlayListFile(PlayListRig::read(file)), (QStringList { "old.mp3", aPath }));
}

TEST_F(Played, QueueingAgainAppendsTheRowsInListOrder)
{
    CSongRecord* a = addSong(QStringLiteral("Music"), QStringLiteral("a.mp3"), QStringLiteral("Abba"), 128);
    CSongRecord* b = addSong(QStringLiteral("Other"), QStringLiteral("b.mp3"), QStringLiteral("Boney"), 99);
    const QString outside = copyFixture(QStringLiteral("x/c.mp3"), QStringLiteral("tone1k_mono_44k"));
    // The list already holds this file, so the test also shows that queueing appends after
    // existing entries and does not drop a repeated file.
    list.AppendDroppedFiles({ outside });
    played.InsertAtTop(record(QStringLiteral("gone.mp3")));
    played.InsertAtTop(record(outside));
    played.InsertAtTop(record(QStringLiteral("a.mp3"), 128, a->GetSongId()));
    played.InsertAtTop(record(QStringLiteral("b.mp3"), 99, b->GetSongId()));

    // Each insertion went to the top, so the rows are b, a, outside, gone. The selection arrives
    // as 3, 2, 0, 1 but is queued as 0, 1, 2; row 3 cannot be found, which leaves a result of 3.
    EXPECT_EQ(commands.QueueAgain({ 3, 2, 0, 1 }), 3);
    // The lengths come from the songs and not from the records, which say 03:25. The same outside
    // file appears twice with different tags: dropped at first, then loaded by its path and given
    // a length.
    const std::vector<PlayListEntry> expected {
        { outside, kTagDroppedFile, {}, {}, {} },
        { "b.mp3", b->GetSongId(), "00:03", "99", "Boney", b->GetFullPath() },
        { "a.mp3", a->GetSongId(), "00:03", "128", "Abba", a->GetFullPath() },
        { outside, kTagLoadedPath, "00:02", {}, {} },
    };
    EXPECT_EQ(list.Entries(), expected);
    // The song the library no longer holds is named, not queued.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("gone.mp3")));
}
