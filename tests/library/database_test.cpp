/*
 * Checks the library's files on disk from two sides. The byte tests encode hand-built songs,
 * compare the result with literal bytes and decode it again, so writer and reader are held to one
 * fixed layout and not merely to each other. The directory tests do the same for the text list of
 * folders. The fixture tests put files into a temporary home, run a library's load and save calls
 * over them, and look at the files left behind, the songs in memory and the messages recorded.
 */
#include "library/CSongArray.h"
#include "library/DirectoryList.h"
#include "library/SongDatabase.h"
#include "library/SongLibrary.h"
#include "platform/BinaryIO.h"
#include "platform/FileNames.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"

#include "LibraryTestFiles.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's files or messages. The
// library is declared last because it is built from the three members above it and has to be
// destroyed before them.
struct LibraryFiles : ::testing::Test {
    TestHome home;
    VirtualClock clock;
    ScriptedMessages messages;
    SongLibrary library { clock, messages, home.paths() };
};

} // namespace

// The 57 bytes are 4 for the count, 3 for three empty strings, 10 for the directory with its
// length byte, 1 for another empty string, 6 for the file name, 32 for eight zero integers and 1
// for the empty title.
TEST(SongDatabaseBytes, OneSongIsTheFiftySevenByteLayout)
{
    CSongArray songs;
    songs.Add(song(0, QStringLiteral("/home/mu/"), QStringLiteral("a.mp3")));
    // An empty string is a single zero length byte. The literal for the file name is split after
    // its length because a hex escape takes all hex digits that follow: unsplit, the 05 and the
    // letter a would become one byte 5a.
    const QByteArray expected = QByteArray::fromHex("01000000") + QByteArray(3, '\0') + "\x09/home/mu/" + QByteArray(1, '\0')
        + "\x05" "a.mp3" + QByteArray(32, '\0') + QByteArray(1, '\0');
    const QByteArray bytes = encodeSongDatabase(songs);
    EXPECT_EQ(bytes.size(), 57);
    EXPECT_EQ(bytes.toHex(), expected.toHex());
}

// Every field set here gets its own value, so two fields swapped by the writer would show.
TEST(SongDatabaseBytes, FieldsGoInFileOrder)
{
    CSongArray songs;
    // Four different bytes reveal the byte order: 0x01020304 must come out as 04 03 02 01.
    auto s = song(0x01020304, QStringLiteral("D/"), QStringLiteral("F"));
    s->SetAlbum(QStringLiteral("Al"));
    s->SetArtist(QStringLiteral("Ar"));
    s->SetGenre(QStringLiteral("G"));
    s->SetBpm(7);
    s->SetStartPosition(9);
    s->SetYear(1999);
    s->SetTitle(QStringLiteral("T"));
    songs.Add(std::move(s));
    // Of the eight integers, BPM is the second, the start position the fifth, the year the seventh
    // and the identifier the eighth. 1999 is 0x07cf and is stored as cf 07 00 00. The title comes
    // after the numbers, apart from the other strings.
    const QByteArray expected = QByteArray::fromHex("01000000") + "\x02" "Al" "\x02" "Ar" + QByteArray(1, '\0')
        + "\x02" "D/" "\x01" "G" "\x01" "F" + QByteArray::fromHex("00000000" "07000000" "00000000" "00000000"
                                                                 "09000000" "00000000" "cf070000" "04030201")
        + "\x01" "T";
    EXPECT_EQ(encodeSongDatabase(songs).toHex(), expected.toHex());
}

// Lengths up to 254 take one byte. From 255 on, a byte ff announces a 16-bit length, and from
// 65534 on a further ffff announces a 32-bit one, so 65534 already leaves the 16-bit form although
// it would fit. The cases sit on both sides of each switch.
TEST(SongDatabaseBytes, LongStringsUseTheWideLengthForms)
{
    struct Case {
        int length;
        QByteArray prefix;
    };
    for (const Case& c : { Case { 254, QByteArray::fromHex("fe") }, Case { 255, QByteArray::fromHex("ffff00") },
                           Case { 65533, QByteArray::fromHex("fffdff") },
                           Case { 65534, QByteArray::fromHex("ffffff" "feff0000") },
                           Case { 2000000, QByteArray::fromHex("ffffff" "80841e00") } }) {
        CSongArray songs;
        auto s = song(0, QStringLiteral("/"), QStringLiteral("a.mp3"));
        s->SetAlbum(QString(c.length, QLatin1Char('x')));
        songs.Add(std::move(s));
        const QByteArray bytes = encodeSongDatabase(songs);
        // The album is the first field of a record, so its length starts right after the 4-byte
        // count.
        EXPECT_EQ(bytes.mid(4, c.prefix.size()).toHex(), c.prefix.toHex()) << c.length;

        std::vector<std::unique_ptr<CSongRecord>> back;
        // A reader that mistook the prefix would take the wrong number of bytes for the album and
        // lose its place in all fields behind it.
        ASSERT_TRUE(decodeSongDatabase(bytes, back)) << c.length;
        EXPECT_EQ(back.at(0)->GetAlbum().size(), c.length);
    }
}

// Two records, so that a wrong length in the first would spoil the second. Between them they hold
// a file name that is not valid UTF-8, accented letters, an artist of 300 letters that needs the
// 16-bit length, and a negative identifier.
TEST(SongDatabaseBytes, DecodingAndEncodingAgainGivesTheSameBytes)
{
    CSongArray songs;
    auto a = song(5, QStringLiteral("/m/Caf\u00e9/"), decodeFileName("b\xff\xfe.mp3"));
    a->SetTitle(QStringLiteral("\u00c9t\u00e9"));
    a->SetArtist(QString(300, QLatin1Char('r')));
    a->SetBpm(128);
    a->SetGenre(QStringLiteral("Pop"));
    songs.Add(std::move(a));
    songs.Add(song(-3, QStringLiteral("/x/"), QStringLiteral("z.MP3")));
    const QByteArray bytes = encodeSongDatabase(songs);
    // The odd file name and the Latin-1 title stay single bytes in the file.
    EXPECT_TRUE(bytes.contains("b\xff\xfe.mp3"));
    // The leading 03 is the length: the three letters take three bytes, where UTF-8 would need
    // five.
    EXPECT_TRUE(bytes.contains("\x03\xc9t\xe9"));

    std::vector<std::unique_ptr<CSongRecord>> back;
    ASSERT_TRUE(decodeSongDatabase(bytes, back));
    CSongArray again;
    // Moving passes each record on to the array and leaves null pointers behind in back, so the
    // checks below look at again.
    for (auto& s : back)
        again.Add(std::move(s));
    EXPECT_EQ(encodeSongDatabase(again), bytes);
    EXPECT_EQ(again[0]->GetTitle(), QStringLiteral("\u00c9t\u00e9"));
    EXPECT_EQ(again[1]->GetSongId(), -3);
}

// A text that Latin-1 can hold is stored with one byte a letter, any other as UTF-8 behind the
// bytes ef bb bf. Those bytes are also three valid Latin-1 letters, so the mark alone does not
// prove UTF-8; the last two cases fix how the writer keeps the two readings apart.
TEST(SongDatabaseBytes, TextsBeyondLatin1AreStoredWholeBehindTheUtf8Mark)
{
    struct Case {
        const char* what;
        QString text;
        QByteArray stored; // the counted string's bytes
    };
    const QString cyrillic = QString::fromUtf8("\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe");
    const QString japanese = QString::fromUtf8("\xe5\x9d\x82\xe6\x9c\xac\xe9\xbe\x8d\xe4\xb8\x80");
    // Read as Latin-1, the mark bytes become three separate letters, one for each byte.
    const QString markLetters = QString::fromLatin1("\xef\xbb\xbf");
    const Case cases[] = {
        { "Latin-1 stays single bytes", QString::fromUtf8("Bj\xc3\xb6rk"), "Bj\xf6rk" },
        { "Cyrillic", cyrillic, "\xef\xbb\xbf" + cyrillic.toUtf8() },
        { "Japanese", japanese, "\xef\xbb\xbf" + japanese.toUtf8() },
        { "a mixed text", QStringLiteral("DJ ") + cyrillic, "\xef\xbb\xbf" "DJ " + cyrillic.toUtf8() },
        { "mark letters before plain text stay Latin-1", markLetters + QStringLiteral("abc"), "\xef\xbb\xbf" "abc" },
        // Latin-1 letters whose bytes would read as the mark and a Cyrillic text: written
        // in the UTF-8 form so that they read back as themselves.
        { "mark letters that look like a stored text", QString::fromLatin1("\xef\xbb\xbf" + cyrillic.toUtf8()),
          "\xef\xbb\xbf" + QString::fromLatin1("\xef\xbb\xbf" + cyrillic.toUtf8()).toUtf8() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSongArray songs;
        auto s = song(0, QStringLiteral("/m/"), QStringLiteral("a.mp3"));
        s->SetArtist(c.text);
        songs.Add(std::move(s));
        const QByteArray bytes = encodeSongDatabase(songs);
        // The album's empty string, then the artist.
        ASSERT_LT(c.stored.size(), 255);
        // Offset 5 skips the count and the empty album's length byte. The length counts stored
        // bytes, not letters: four Cyrillic letters take 8 bytes and the mark 3, so their length
        // byte is 0b. The check above makes sure that the one-byte length built here is the right
        // form.
        EXPECT_EQ(bytes.mid(5, 1 + c.stored.size()).toHex(), (char(c.stored.size()) + c.stored).toHex());
        std::vector<std::unique_ptr<CSongRecord>> back;
        ASSERT_TRUE(decodeSongDatabase(bytes, back));
        EXPECT_EQ(back.at(0)->GetArtist(), c.text);
    }
}

TEST(SongDatabaseBytes, AnyStoredTextReadsAndWritesBackTheSameBytes)
{
    // Whatever an earlier version stored, or a damaged file holds: bytes that begin like
    // the mark but are not the writer's UTF-8 form read as Latin-1, as they always did.
    const QByteArray cases[] = {
        "plain",
        "\xe9t\xe9",
        "\xef\xbb\xbf",
        "\xef\xbb\xbf" "abc",
        "\xef\xbb\xbf" "\xff\xfe",
        "\xef\xbb\xbf" "\xc3\xa9",
        "\xef\xbb\xbf" "\xef\xbb\xbf" "\xd0\x9a",
        "\xef\xbb\xbf" "\xef\xbb\xbf" "abc",
        "\xef\xbb\xbf" "\xd0\x9a\xd0\xb8",
        "\xef\xbb",
    };
    // As an example, ef bb bf c3 a9 could be the mark and an accented e. The writer stores that
    // letter as the single byte e9, though, so this cannot be its own output and reads as five
    // Latin-1 letters.
    for (const QByteArray& stored : cases) {
        SCOPED_TRACE(stored.toHex().constData());
        // One record built by hand with the case as its artist. Apart from the directory and the
        // file name the other strings are empty, and the eight integers are zero. Every case is
        // shorter than 255 bytes, so its length fits in one byte.
        const QByteArray file = QByteArray::fromHex("01000000") + QByteArray(1, '\0') + char(stored.size()) + stored
            + QByteArray(1, '\0') + "\x03/m/" + QByteArray(1, '\0') + "\x05" "a.mp3" + QByteArray(32, '\0')
            + QByteArray(1, '\0');
        std::vector<std::unique_ptr<CSongRecord>> back;
        ASSERT_TRUE(decodeSongDatabase(file, back));
        CSongArray again;
        again.Add(std::move(back.at(0)));
        // What the text was read as is not checked here, only that loading and saving changes
        // nothing in the file.
        EXPECT_EQ(encodeSongDatabase(again).toHex(), file.toHex());
    }
}

// A refused file must leave the output empty even where its first record was readable, so that a
// caller cannot take part of a library for the whole.
TEST(SongDatabaseBytes, DamagedBytesAreRefused)
{
    CSongArray songs;
    songs.Add(song(0, QStringLiteral("/Music/"), QStringLiteral("a.mp3")));
    songs.Add(song(1, QStringLiteral("/Music/"), QStringLiteral("b.mp3")));
    const QByteArray good = encodeSongDatabase(songs);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // A record takes 51 bytes here, so good has 4 + 2 * 51 = 106, and 106 / 2 + 2 = 55 cuts
    // exactly behind the first record: only the count tells that a second is due. The last case
    // claims a string of 2147483647 bytes with 40 bytes left.
    const Case cases[] = {
        { "count only partly there", good.left(3) },
        { "cut inside the last record", good.left(good.size() - 1) },
        { "cut after the first record", good.left(good.size() / 2 + 2) },
        { "count larger than the records", QByteArray::fromHex("03000000") + good.mid(4) },
        { "count of four billion", QByteArray::fromHex("ffffffff") + good.mid(4) },
        { "bytes after the last record", good + "x" },
        { "string length past the end", QByteArray::fromHex("01000000" "ff" "ffff" "ffffff7f") + QByteArray(40, 'a') },
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<CSongRecord>> out;
        EXPECT_FALSE(decodeSongDatabase(c.bytes, out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
    std::vector<std::unique_ptr<CSongRecord>> none;
    // Four zero bytes are a count of 0: a valid database without songs, unlike a file too short to
    // hold its count.
    EXPECT_TRUE(decodeSongDatabase(QByteArray(4, '\0'), none));
    EXPECT_TRUE(none.empty());
}

TEST(SongDatabaseBytes, StoredNumbersAreBroughtIntoTheirRangesAsTheyAreRead)
{
    // A hand-made or damaged database holds any 32-bit value; pitch matching subtracts
    // tempos and the player converts the start position, so nothing out of range may
    // get past the reader.
    struct Case {
        const char* what;
        // Pointers to members let one loop test different fields: set puts the case's number into
        // a song, get reads it from the decoded copy.
        void (CSongRecord::*set)(std::int32_t);
        std::int32_t (CSongRecord::*get)() const;
        std::int32_t stored;
        std::int32_t expected;
    };
    // BPM ends up in 0 to 999 and the year in 0 to 9999, while the start position is only kept
    // from going below 0. The lowest 32-bit value is written as a subtraction because 2147483648
    // does not fit an int, and the minus sign is applied only after the number is read.
    const Case cases[] {
        { "BPM", &CSongRecord::SetBpm, &CSongRecord::GetBpm, 128, 128 },
        { "BPM", &CSongRecord::SetBpm, &CSongRecord::GetBpm, 999, 999 },
        { "BPM", &CSongRecord::SetBpm, &CSongRecord::GetBpm, -1, 0 },
        { "BPM", &CSongRecord::SetBpm, &CSongRecord::GetBpm, 1000, 999 },
        { "BPM", &CSongRecord::SetBpm, &CSongRecord::GetBpm, 2147483647, 999 },
        { "BPM", &CSongRecord::SetBpm, &CSongRecord::GetBpm, -2147483647 - 1, 0 },
        { "year", &CSongRecord::SetYear, &CSongRecord::GetYear, 1999, 1999 },
        { "year", &CSongRecord::SetYear, &CSongRecord::GetYear, -7, 0 },
        { "year", &CSongRecord::SetYear, &CSongRecord::GetYear, 123456, 9999 },
        { "start position", &CSongRecord::SetStartPosition, &CSongRecord::GetStartPosition, 83450, 83450 },
        { "start position", &CSongRecord::SetStartPosition, &CSongRecord::GetStartPosition, 2147483647, 2147483647 },
        { "start position", &CSongRecord::SetStartPosition, &CSongRecord::GetStartPosition, -1, 0 },
        // The identifier is a name, not a quantity: any value is kept.
        { "identifier", &CSongRecord::SetSongId, &CSongRecord::GetSongId, -5, -5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.stored));
        CSongArray songs;
        auto s = song(1, QStringLiteral("/m/"), QStringLiteral("a.mp3"));
        ((*s).*c.set)(c.stored);
        songs.Add(std::move(s));
        std::vector<std::unique_ptr<CSongRecord>> back;
        ASSERT_TRUE(decodeSongDatabase(encodeSongDatabase(songs), back));
        EXPECT_EQ(((*back.at(0)).*c.get)(), c.expected);
    }
}

// The file has no quoting, so an entry is refused if splitting at line ends could not give it
// back: one that contains a line feed, one that ends in a carriage return, and an empty one.
TEST(DirectoryStatusText, OneLinePerEntryEachEndedByALineFeed)
{
    const QStringList entries { allSongsEntry(), QStringLiteral("/a/"), decodeFileName("/b\xff/") };
    EXPECT_EQ(encodeDirectoryStatus(entries), QByteArray("ALL SONGS\n/a/\n/b\xff/\n"));
    EXPECT_EQ(decodeDirectoryStatus(encodeDirectoryStatus(entries)), entries);
    // Entries that could not read back as themselves are left out.
    QStringList refused;
    const QStringList odd { QStringLiteral("/a/"), QStringLiteral("/l\nf/"), QStringLiteral("cr at end\r"),
                            QString(), QStringLiteral("/c\rr/") };
    // The refused entries are collected in their input order and the good ones around them are
    // still written. A carriage return inside an entry may stay, since only one right before the
    // line feed is dropped on reading.
    const QByteArray bytes = encodeDirectoryStatus(odd, &refused);
    EXPECT_EQ(bytes, QByteArray("/a/\n/c\rr/\n"));
    EXPECT_EQ(refused, (QStringList { QStringLiteral("/l\nf/"), QStringLiteral("cr at end\r"), QString() }));
    EXPECT_EQ(decodeDirectoryStatus(bytes), (QStringList { QStringLiteral("/a/"), QStringLiteral("/c\rr/") }));
    // Reading is laxer than writing: it accepts CR LF, skips the blank line and takes a last line
    // without a line feed.
    EXPECT_EQ(decodeDirectoryStatus("ALL SONGS\r\n/a/\r\n\n/c/"),
              (QStringList { allSongsEntry(), QStringLiteral("/a/"), QStringLiteral("/c/") }));
    EXPECT_TRUE(decodeDirectoryStatus("").isEmpty());
}

TEST(DirectoryListOrder, AllSongsFirstThenCaseInsensitive)
{
    QStringList list { QStringLiteral("/music/b/"), QStringLiteral("/Music/a/"), allSongsEntry(),
                       QStringLiteral("/MUSIC/A/"), QStringLiteral("/0/") };
    sortDirectoryList(list);
    // The two spellings of /music/a/ are equal without case, and the input has them the other way
    // round, so a stable sort that ignores case would not pass. The tie goes to the capitals,
    // which have the lower codes.
    EXPECT_EQ(list, (QStringList { allSongsEntry(), QStringLiteral("/0/"), QStringLiteral("/MUSIC/A/"),
                                   QStringLiteral("/Music/a/"), QStringLiteral("/music/b/") }));
}

TEST_F(LibraryFiles, SavingRightAfterLoadingReproducesTheFile)
{
    CSongArray songs;
    songs.Add(song(2, QStringLiteral("/m/"), QStringLiteral("x.mp3")));
    songs.Add(song(0, QStringLiteral("/m/"), QStringLiteral("y.mp3")));
    const QByteArray bytes = encodeSongDatabase(songs);
    // Written straight to disk, so the library meets the file as if an earlier run had left it.
    ASSERT_TRUE(writeBytes(library.DatabasePath(), bytes));

    ASSERT_TRUE(library.LoadDatabase());
    EXPECT_EQ(library.m_arrSongs.GetSize(), 2);
    EXPECT_EQ(library.m_nSongCounter, 0); // loading keeps the stored identifiers only
    ASSERT_TRUE(library.SaveDatabase());
    EXPECT_EQ(readBytes(library.DatabasePath()), bytes);
    // Nothing but the database and the backup of the file as this run found it is left
    // in the folder (no temporary file).
    EXPECT_EQ(QDir(home.dir()).entryList(QDir::Files),
              (QStringList { songDatabaseFileName(), songDatabaseFileName() + QStringLiteral(".1") }));
    EXPECT_EQ(readBytes(library.DatabasePath() + QStringLiteral(".1")), bytes);
}

TEST_F(LibraryFiles, ReorderedLibraryIsSavedInItsNewOrderWithItsIdentifiers)
{
    // AddSong replaces the identifier a song comes with by the next number of its counter: both
    // songs come with 0 and end as 0 and 1.
    library.AddSong(song(0, QStringLiteral("/m/"), QStringLiteral("a.mp3")));
    library.AddSong(song(0, QStringLiteral("/m/"), QStringLiteral("b.mp3")));
    // Swapping the pointers moves the songs but leaves the identifier inside each one alone.
    library.m_arrSongs.Rearrange([](std::span<CSongRecord*> s) { std::swap(s[0], s[1]); });
    ASSERT_TRUE(library.SaveDatabase());
    ASSERT_TRUE(library.LoadDatabase());
    // Two songs and not four: loading replaces what the library held.
    ASSERT_EQ(library.m_arrSongs.GetSize(), 2);
    EXPECT_EQ(library.m_arrSongs[0]->GetFileName(), QStringLiteral("b.mp3"));
    EXPECT_EQ(library.m_arrSongs[0]->GetSongId(), 1);
    EXPECT_EQ(library.m_arrSongs[1]->GetSongId(), 0);
}

TEST_F(LibraryFiles, MissingOrEmptyDatabaseIsNoDatabase)
{
    library.AddSong(song(0, QStringLiteral("/m/"), QStringLiteral("a.mp3")));
    // There is no file yet. The load fails and still removes the song added above, so the old
    // library does not outlive a failed load.
    EXPECT_FALSE(library.LoadDatabase());
    EXPECT_TRUE(library.m_arrSongs.IsEmpty());
    ASSERT_TRUE(writeBytes(library.DatabasePath(), QByteArray()));
    EXPECT_FALSE(library.LoadDatabase());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(library.DatabasePath())); // an empty file is not damaged
}

TEST_F(LibraryFiles, DamagedDatabaseIsSetAsideAndReported)
{
    // The count promises five songs, but the data ends after one string of three letters.
    const QByteArray damaged = QByteArray::fromHex("05000000") + "\x03" "abc";
    ASSERT_TRUE(writeBytes(library.DatabasePath(), damaged));
    // With the status file in place, only the damaged database can make the start fail.
    ASSERT_TRUE(writeBytes(library.DirectoryStatusPath(), "ALL SONGS\n"));

    EXPECT_FALSE(library.LoadLibraryAtStartup());
    EXPECT_TRUE(library.m_arrSongs.IsEmpty());
    EXPECT_FALSE(QFileInfo::exists(library.DatabasePath()));
    const QStringList aside = QDir(home.dir()).entryList({ songDatabaseFileName() + QStringLiteral(".damaged-*") });
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readBytes(home.file(aside[0])), damaged);
    // The notice waits for the rebuild (it would hold it up); it names the kept file.
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(library.PendingNotice().contains(aside[0]));

    // The next save writes a new database and leaves the damaged one alone.
    ASSERT_TRUE(library.SaveDatabase());
    EXPECT_EQ(readBytes(home.file(aside[0])), damaged);
}

TEST_F(LibraryFiles, StartupNeedsBothFiles)
{
    CSongArray songs;
    songs.Add(song(0, QStringLiteral("/m/"), QStringLiteral("a.mp3")));
    ASSERT_TRUE(writeBytes(library.DatabasePath(), encodeSongDatabase(songs)));
    EXPECT_FALSE(library.LoadLibraryAtStartup()); // no directory status file: scan

    // Written out of order, to show that loading sorts the list and does not rely on the file.
    ASSERT_TRUE(writeBytes(library.DirectoryStatusPath(), "/m/\nALL SONGS\n/A/\n"));
    ASSERT_TRUE(library.LoadLibraryAtStartup());
    EXPECT_EQ(library.m_arrSongs.GetSize(), 1);
    EXPECT_EQ(library.DirectoryList(), (QStringList { allSongsEntry(), QStringLiteral("/A/"), QStringLiteral("/m/") }));

    // An empty status file still gives a list to select from.
    ASSERT_TRUE(writeBytes(library.DirectoryStatusPath(), QByteArray()));
    ASSERT_TRUE(library.LoadLibraryAtStartup());
    EXPECT_EQ(library.DirectoryList(), QStringList { allSongsEntry() });
}

TEST_F(LibraryFiles, SaveThatCannotWriteIsReported)
{
    // The data folder would have to be made below a plain file.
    ASSERT_TRUE(writeBytes(home.file(QStringLiteral("db")), "a file, not a folder"));
    // This fails whatever rights the user running the test has, whereas a read-only folder would
    // not stop root.
    SongLibrary elsewhere(clock, messages, AppPaths::portable(home.file(QStringLiteral("db/x"))));
    elsewhere.AddSong(song(0, QStringLiteral("/m/"), QStringLiteral("c.mp3")));
    EXPECT_FALSE(elsewhere.SaveDatabase());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
}

TEST_F(LibraryFiles, ADatabaseSavedWithoutItsBackupIsReported)
{
    CSongArray songs;
    songs.Add(song(0, QStringLiteral("/m/"), QStringLiteral("a.mp3")));
    const QByteArray lastRun = encodeSongDatabase(songs);
    // The backup is made from the file an earlier run left, so there has to be one before the
    // save.
    ASSERT_TRUE(writeBytes(library.DatabasePath(), lastRun));
    // Every backup generation is taken by a folder that is not empty: no backup can be made.
    for (int g = 1; g <= 5; ++g)
        ASSERT_TRUE(writeBytes(library.DatabasePath() + QLatin1Char('.') + QString::number(g) + QStringLiteral("/keep"), "x"));

    library.AddSong(song(0, QStringLiteral("/m/"), QStringLiteral("b.mp3")));
    // The save still succeeds: a backup that cannot be made does not hold back the new database,
    // and the message is a warning, not the error of the test above.
    ASSERT_TRUE(library.SaveDatabase());
    EXPECT_NE(readBytes(library.DatabasePath()), lastRun);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(messages.shown[0].text.contains(library.DatabasePath())) << messages.shown[0].text.toStdString();
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("no backup"))) << messages.shown[0].text.toStdString();
}
