// ID3v2 tags as the scan reads them and the tag editor writes them, over real song files:
// fixture audio with tags made here byte by byte, or by the encoder itself.

#include "library/CSongArray.h"
#include "library/CTagEditor.h"
#include "library/Id3v2Tag.h"
#include "library/SongDatabase.h"
#include "library/SongText.h"
#include "library/TagFile.h"
#include "library/TagMerge.h"
#include "platform/Messages.h"

#include "LibraryTestFiles.h"

#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts song files together from hand-made ID3v2 bytes, the fixture audio and an optional ID3v1
// tag, then reads them as the scan does, or saves them through the tag editor and reads the result
// back. The small builders return raw bytes, so a test decides each size, flag and encoding byte
// itself. SongFiles holds the folder and the write and read steps; TagEditorId3v2 adds a song
// array and an editor, where a song is added first, then loaded into the editor, changed and
// saved. The Id3v2Rules and Id3v1Text tests call the parsing functions directly and write no file.
QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kCyrillic = utf8("\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe");                          // "Кино"
const QString kJapanese = utf8("\xe5\x9d\x82\xe6\x9c\xac\xe9\xbe\x8d\xe4\xb8\x80");          // "坂本龍一"

// A text frame's body: the encoding byte, then the text.
QByteArray latin1Text(const QByteArray& text)
{
    // Encoding byte 0 means Latin-1. It is built by count and character because a "\0" literal
    // would count as an empty C string and add nothing.
    return QByteArray(1, '\0') + text;
}
QByteArray utf16Text(const QString& text)
{
    // Encoding byte 1 means UTF-16 with a byte order mark, and FF FE says the low byte comes
    // first.
    QByteArray out("\x01\xff\xfe", 3);
    // The low byte must go first to match the mark: U+041A becomes 1A 04. A character beyond
    // U+FFFF passes through as its two surrogates.
    for (QChar c : text) {
        out += char(c.unicode() & 0xff);
        out += char(c.unicode() >> 8);
    }
    return out;
}
QByteArray utf8Text(const QString& text)
{
    // Encoding byte 3, UTF-8, exists only from ID3v2.4 on, so these bodies belong in version 4
    // tags.
    return QByteArray(1, '\x03') + text.toUtf8();
}

// The id must suit the tag version, three letters for version 2 and four for 3 and 4; id3v2()
// copies it unchecked. The body includes the encoding byte, so its size is the frame's whole size.
struct Frame {
    QByteArray id;
    QByteArray body;
};

// Writes the lowest bytes of n, the highest of them first, and drops whatever does not fit:
// bigEndian(3, 4) gives 00 00 00 03.
QByteArray bigEndian(quint32 n, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char((n >> (8 * i)) & 0xff);
    return out;
}

// Spreads n over four bytes of seven bits each, so that no size byte has its top bit set and looks
// like the start of an MPEG frame. 400 is 3 * 128 + 16 and becomes 00 00 03 10. Bits above the
// 28th are lost.
QByteArray synchsafe(quint32 n)
{
    const char bytes[] = { char((n >> 21) & 0x7f), char((n >> 14) & 0x7f), char((n >> 7) & 0x7f), char(n & 0x7f) };
    return QByteArray(bytes, 4);
}

// An ID3v2 tag of version 2, 3 or 4 holding the frames, then padding zeros.
QByteArray id3v2(int version, const std::vector<Frame>& frames, int padding = 0)
{
    QByteArray body;
    for (const Frame& f : frames) {
        body += f.id;
        // A version 2 frame header is six bytes, id and size, without flags. Versions 3 and 4 have
        // ten bytes with two flag bytes at the end, but only version 4 writes the size synchsafe;
        // the two forms differ from 128 bytes on.
        if (version == 2)
            body += bigEndian(quint32(f.body.size()), 3);
        else
            body += (version == 3 ? bigEndian(quint32(f.body.size()), 4) : synchsafe(quint32(f.body.size())))
                + QByteArray(2, '\0');
        body += f.body;
    }
    // The padding is added before the size is taken, because the tag's size counts it.
    body += QByteArray(padding, '\0');
    // The two zeros are the revision and the tag's flags. The size leaves out this ten-byte
    // header.
    return QByteArray("ID3") + char(version) + '\0' + '\0' + synchsafe(quint32(body.size())) + body;
}

// A picture frame of n bytes of image data.
Frame picture(int n)
{
    // The order is fixed by the format: Latin-1 encoding, the MIME type with its NUL, picture type
    // 3 for the front cover, an empty description that is just its NUL, then the image data.
    return { "APIC", QByteArray(1, '\0') + "image/jpeg" + '\0' + '\x03' + '\0' + QByteArray(n, '\x5a') };
}

// GoogleTest makes a new fixture object for each test, so no test sees the files of another
// through home.
struct SongFiles : ::testing::Test {
    TestHome home;

    // Lays the file out as ID3v2 tag, audio, ID3v1 tag. An empty v2 or an absent v1 leaves that
    // part out. A failed write is reported but does not stop the test, since the fatal ASSERT
    // macros cannot be used in a function that returns a value.
    QString write(const QString& name, const QByteArray& v2, const std::optional<TagBytes>& v1)
    {
        const QString path = home.file(name);
        EXPECT_TRUE(writeBytes(path, v2 + fixtureAudio() + (v1 ? makeTag(*v1) : QByteArray())));
        return path;
    }
    // Reads the file from disk each time, so a test that calls this after a save sees what was
    // written and not what a record in memory holds.
    std::unique_ptr<CSongRecord> read(const QString& name)
    {
        return readSongFile(home.dir() + QLatin1Char('/'), name);
    }
};

// What the song's file holds between its ID3v2 tag and its ID3v1 tag.
QByteArray audioOf(const QByteArray& file)
{
    const qsizetype start = id3v2TagSize(file);
    // Only a last block that begins with "TAG" is cut off. The size check comes first because
    // right(128) of a shorter file is the whole file: 100 bytes beginning with "TAG" would
    // otherwise put the end at -28.
    const qsizetype end = file.size() >= 128 && file.right(128).startsWith("TAG") ? file.size() - 128 : file.size();
    return file.mid(start, end - start);
}

} // namespace

TEST_F(SongFiles, TheScanReadsBothTagsFieldByField)
{
    // The expected fields are the merged result of both tags. An empty text or a BPM of 0 means
    // that neither tag gave a value.
    struct Case {
        const char* what;
        QByteArray v2;
        std::optional<TagBytes> v1;
        QString title, artist, album, genre;
        int bpm;
    };
    // 36 characters, six more than an ID3v1 title can hold, so the cut title in ID3v1 is a
    // beginning of this one and the whole text must win.
    const QString longTitle = QStringLiteral("Qwertyuiopasdfghjklzxcvbnm1234567890");
    const Case cases[] = {
        { "ID3v1 only", {}, TagBytes { "One", "Solo", "First", "2001", "!120", 13 },
          QStringLiteral("One"), QStringLiteral("Solo"), QStringLiteral("First"), QStringLiteral("Pop"), 120 },
        { "ID3v2.2 only",
          id3v2(2, { { "TT2", latin1Text("Two") }, { "TP1", latin1Text("Duo") }, { "TAL", latin1Text("Second") },
                     { "TCO", latin1Text("(3)") }, { "TBP", latin1Text("100") } }),
          std::nullopt, QStringLiteral("Two"), QStringLiteral("Duo"), QStringLiteral("Second"), QStringLiteral("Dance"),
          100 },
        { "ID3v2.3 only, UTF-16, a genre number in brackets",
          id3v2(3, { { "TIT2", utf16Text(QStringLiteral("Gruppa")) }, { "TPE1", utf16Text(kCyrillic) },
                     { "TALB", latin1Text("Krovi") }, { "TCON", latin1Text("(13)") }, { "TBPM", latin1Text("128") } },
                64),
          std::nullopt, QStringLiteral("Gruppa"), kCyrillic, QStringLiteral("Krovi"), QStringLiteral("Pop"), 128 },
        { "ID3v2.4 only, UTF-8, a genre by name, a BPM with a fraction",
          id3v2(4, { { "TIT2", utf8Text(utf8("\xe5\xa4\x9c")) }, { "TPE1", utf8Text(kJapanese) },
                     { "TALB", utf8Text(QStringLiteral("Esperanto")) }, { "TCON", utf8Text(QStringLiteral("dance")) },
                     { "TBPM", utf8Text(QStringLiteral("127.6")) } }),
          std::nullopt, utf8("\xe5\xa4\x9c"), kJapanese, QStringLiteral("Esperanto"), QStringLiteral("Dance"), 128 },
        { "both with differing texts: ID3v1 holds, ID3v2 fills its blanks",
          id3v2(4, { { "TIT2", utf8Text(QStringLiteral("New Title")) }, { "TPE1", utf8Text(QStringLiteral("Only Here")) },
                     { "TALB", utf8Text(QStringLiteral("V2 Album")) }, { "TCON", utf8Text(QStringLiteral("Techno")) },
                     { "TBPM", utf8Text(QStringLiteral("140")) } }),
          TagBytes { "Old Title", "", "V1 Album", "", "", 255 }, QStringLiteral("Old Title"), QStringLiteral("Only Here"),
          QStringLiteral("V1 Album"), QStringLiteral("Techno"), 140 },
        { "ID3v1 holding the Latin-1 forms our editor writes: the whole texts",
          id3v2(4, { { "TIT2", utf8Text(longTitle) }, { "TPE1", utf8Text(kCyrillic) },
                     { "TALB", utf8Text(utf8("Dvo\xc5\x99\xc3\xa1k")) }, { "TCON", utf8Text(QStringLiteral("Drum & Bass")) },
                     { "TBPM", utf8Text(QStringLiteral("150")) } }),
          TagBytes { longTitle.left(30).toLatin1(), "????", "Dvor\xe1k", "", "!90", 12 }, longTitle, kCyrillic,
          utf8("Dvo\xc5\x99\xc3\xa1k"), QStringLiteral("Drum & Bass"), 90 },
        { "an ID3v1 genre other than the ID3v2 name holds",
          id3v2(3, { { "TCON", latin1Text("Drum & Bass") } }), TagBytes { "T", "A", "B", "", "", 17 }, QStringLiteral("T"),
          QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Rock"), 0 },
        { "a picture before the texts, beyond the first read",
          id3v2(3, { picture(20000), { "TIT2", latin1Text("Behind") }, { "TPE1", latin1Text("Picture") } }), std::nullopt,
          QStringLiteral("Behind"), QStringLiteral("Picture"), QString(), QString(), 0 },
        { "a cover picture of several MiB before the texts",
          id3v2(4, { picture(3 * 1024 * 1024), { "TIT2", utf8Text(QStringLiteral("Large")) },
                     { "TPE1", utf8Text(QStringLiteral("Cover")) } }),
          std::nullopt, QStringLiteral("Large"), QStringLiteral("Cover"), QString(), QString(), 0 },
        { "a damaged tag longer than the file gives what ID3v1 has",
          QByteArray("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10) + "TIT2\xff\xff\xff\xff", TagBytes { "Kept", "", "", "", "", 0 },
          QStringLiteral("Kept"), QString(), QString(), QStringLiteral("Blues"), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(QStringLiteral("song.mp3"), c.v2, c.v1);
        const auto song = read(QStringLiteral("song.mp3"));
        EXPECT_EQ(song->GetTitle(), c.title);
        EXPECT_EQ(song->GetArtist(), c.artist);
        EXPECT_EQ(song->GetAlbum(), c.album);
        EXPECT_EQ(song->GetGenre(), c.genre);
        EXPECT_EQ(song->GetBpm(), c.bpm);
    }
}

// The tags built by the helpers above could share a mistake with the parser. This one was written
// by the encoder, so it checks the parser against bytes made independently of them.
TEST_F(SongFiles, TheEncodersOwnId3v2TagIsRead)
{
    ASSERT_TRUE(writeBytes(home.file(QStringLiteral("lame.mp3")), readBytes(fixturePath(QStringLiteral("short_id3v2only_44k")))));
    const auto song = read(QStringLiteral("lame.mp3"));
    EXPECT_EQ(song->GetTitle(), QStringLiteral("Lamed"));
    EXPECT_EQ(song->GetArtist(), QStringLiteral("Encoder"));
    EXPECT_EQ(song->GetAlbum(), QStringLiteral("Fixtures"));
    EXPECT_EQ(song->GetGenre(), QStringLiteral("Dance"));
    EXPECT_EQ(song->GetBpm(), 128);
}

TEST(Id3v2Rules, GenreValues)
{
    struct Case {
        QStringList values;
        const char* genre;
    };
    // A name after the number wins over the number: "(3)Techno" is Techno, though 3 alone is
    // Dance. A known name takes the table's spelling, an unknown one stays as written, and a
    // number beyond the table gives nothing. Blank values are skipped and the rest trimmed, so an
    // empty first value does not hide " Rock ".
    const Case cases[] = {
        { { QStringLiteral("(13)") }, "Pop" },
        { { QStringLiteral("13") }, "Pop" },
        { { QStringLiteral("(3)Techno") }, "Techno" },
        { { QStringLiteral("DANCE") }, "Dance" },
        { { QStringLiteral("Drum & Bass") }, "Drum & Bass" },
        { { QStringLiteral("(200)") }, "" },
        { { QStringLiteral("(RX)") }, "Remix" },
        { { QString(), QStringLiteral(" Rock ") }, "Rock" },
        { {}, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(genreFromId3v2(c.values), QLatin1String(c.genre)) << c.values.join(QLatin1Char('|')).toStdString();
}

// A fraction is rounded and may follow a point or a comma: 127.6 gives 128 and "127,4" gives 127.
// Text, zero, negative numbers and values as large as 1200 all give 0, the same as no BPM at all.
TEST(Id3v2Rules, BpmTexts)
{
    struct Case {
        const char* text;
        int bpm;
    };
    // Each element is spelled out as Case because the loop deduces the list's type from its
    // elements; bare braces would not compile.
    for (const Case& c : { Case { "128", 128 }, Case { "127.6", 128 }, Case { " 95 ", 95 }, Case { "127,4", 127 },
                           Case { "abc", 0 }, Case { "0", 0 }, Case { "-5", 0 }, Case { "1200", 0 }, Case { "", 0 } })
        EXPECT_EQ(bpmFromTbpm(QLatin1String(c.text)), c.bpm) << c.text;
}

TEST(Id3v2Rules, EncryptedFramesAreNeitherReadNorSavedAsText)
{
    // ID3v2.4 frames with their flags: an encrypted frame's bytes read as "x" if taken for
    // plain text.
    const auto frame = [](const QByteArray& id, char flags, const QString& text) {
        const QByteArray body = utf8Text(text);
        // The first flag byte stays zero and the second holds the format flags. In ID3v2.4 the bit
        // 04 marks encryption and 02 unsynchronisation, so the 06 used below is both at once.
        return id + synchsafe(quint32(body.size())) + '\0' + flags + body;
    };
    const auto tag = [](const QByteArray& frames) {
        // The length 6 is needed: without it the literal would end at its first NUL and the header
        // would lose its revision and flags.
        return QByteArray("ID3\x04\0\0", 6) + synchsafe(quint32(frames.size())) + frames;
    };
    const QString x = QStringLiteral("x");
    struct Case {
        const char* what;
        QByteArray old;
        const char* genre; // read, and again after a save that leaves the genre alone
    };
    // In the second case the encrypted frame stands first, so code that simply took the first TCON
    // frame would give "x" and not "Pop".
    const Case cases[] = {
        { "an encrypted genre only", tag(frame("TCON", '\x04', x) + frame("TALB", 0, QStringLiteral("Album"))), "" },
        { "an encrypted genre before a plain one", tag(frame("TCON", '\x06', x) + frame("TCON", 0, QStringLiteral("Pop"))),
          "Pop" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseId3v2(c.old).genre, QLatin1String(c.genre));
        // The edit names only a title. Rendering starts from the old tag's bytes, so this also
        // checks that a save does not turn the encrypted bytes into a plain genre.
        const Id3v2Fields saved = parseId3v2(renderId3v2(c.old, TagEdit { QStringLiteral("New") }));
        EXPECT_EQ(saved.title, QStringLiteral("New"));
        EXPECT_EQ(saved.genre, QLatin1String(c.genre));
    }
}

// The scan takes a frame byte for byte like one of the last tag's from there, not from
// TagLib again.  Each case's second tag must read as it reads on a thread that read
// nothing before, right after the first tag whose frame holds the same bytes but reads
// differently in its own tag.
TEST(Id3v2Rules, ATagReadsAloneWhateverTagsWereReadBefore)
{
    // An ID3v2.4 frame from its raw size bytes and flags.
    const auto frame = [](const QByteArray& id, const QByteArray& size, char flags, const QByteArray& body) {
        // The size is passed as raw bytes and not worked out from the body, so that a case can
        // give one that is wrong or can be read two ways.
        return id + size + '\0' + flags + body;
    };
    const auto tag = [](const QByteArray& frames, char flags = 0) {
        // The tag flag 80 marks the whole tag as unsynchronised, which changes how the same frame
        // bytes are read.
        return QByteArray("ID3\x04\0", 5) + flags + synchsafe(quint32(frames.size())) + frames;
    };
    // The size of 4 is the encoding byte and three letters.
    const QByteArray title = frame("TIT2", synchsafe(4), 0, latin1Text("Two"));
    // A data length of 20 where the frame holds 4 bytes: TagLib reads its text on into
    // whatever follows.
    const QByteArray measured = frame("TPE1", synchsafe(8), '\x01', synchsafe(20) + latin1Text("Art"));
    // Size bytes 00 00 01 10: 144 as ID3v2.4 writes sizes, 272 as ID3v2.3 does.  TagLib
    // takes 272 when a frame begins there and no frame begins at 144.
    const QByteArray longArtist = frame("TPE1", QByteArray("\0\0\x01\x10", 4), 0, latin1Text(QByteArray(271, 'a')));
    // Unsynchronised, FF 00 reads as FF; the text's NUL otherwise splits it in two.
    const QByteArray ffArtist = frame("TPE1", synchsafe(5), 0, latin1Text(QByteArray("A\xff\0B", 4)));
    const QByteArray artist = frame("TPE1", synchsafe(7), 0, latin1Text("Artist"));
    struct Case {
        const char* what;
        QByteArray first;
        QByteArray second;
    };
    // Both tags of a case hold the same artist bytes, and what differs is around them. In the cut
    // case the artist frame is 17 bytes long, a header of 10 and a body of 7; left(14) keeps the
    // header, which still says 7, and only "Art" of the text. A frame remembered from the first
    // tag must not answer for the second.
    const Case cases[] = {
        { "the same artist in the next song", tag(artist + frame("TIT2", synchsafe(4), 0, latin1Text("One"))),
          tag(artist + title) },
        { "a frame with a data length", tag(measured + title), tag(measured + frame("TALB", synchsafe(6), 0, latin1Text("Album"))) },
        { "a long frame whose size depends on what follows", tag(longArtist + title), tag(longArtist + "zzzzzzzzzz") },
        { "a tag unsynchronised and one not", tag(ffArtist + title), tag(ffArtist + title, '\x80') },
        { "a frame cut short by the tag's end", tag(title + artist.left(14)), tag(title + artist) },
    };
    const auto same = [](const Id3v2Fields& a, const Id3v2Fields& b) {
        EXPECT_EQ(a.present, b.present);
        EXPECT_EQ(a.title, b.title);
        EXPECT_EQ(a.artist, b.artist);
        EXPECT_EQ(a.album, b.album);
        EXPECT_EQ(a.genre, b.genre);
        EXPECT_EQ(a.bpm, b.bpm);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Id3v2Fields alone;
        // A new thread has read no tag before, so this result cannot come from a remembered frame.
        // The join comes before anything else, so the result is complete when it is compared.
        std::thread([&] { alone = parseId3v2(c.second); }).join();
        Id3v2Fields firstAlone;
        std::thread([&] { firstAlone = parseId3v2(c.first); }).join();
        // The order matters: the second tag must be parsed on this thread directly after the
        // first. Parsing it once more then checks it with itself as the last tag read.
        same(parseId3v2(c.first), firstAlone);
        same(parseId3v2(c.second), alone);
        same(parseId3v2(c.second), alone);
    }
    // The comparisons above would also pass if every read were wrong in the same way, so one case
    // is checked against its real texts.
    EXPECT_EQ(parseId3v2(cases[0].second).artist, QStringLiteral("Artist"));
    EXPECT_EQ(parseId3v2(cases[0].second).title, QStringLiteral("Two"));
}

TEST(Id3v1Text, NearestLatin1Forms)
{
    struct Case {
        const char* text;
        QByteArray latin1;
    };
    // Accents outside Latin-1 are dropped, while those inside it stay: the r of Dvořák loses its
    // mark and the á stays as E1. One character may become several, as the ellipsis becomes three
    // dots. What has no near form gives one "?" per character, also for the emoji that takes two
    // UTF-16 units. The literals are split before "d" because a hex escape would take it as
    // another digit.
    const Case cases[] = {
        { "Bj\xc3\xb6rk", "Bj\xf6rk" },
        { "Dvo\xc5\x99\xc3\xa1k", "Dvor\xe1k" },
        { "\xc5\x92uvre \xc5\x81\xc3\xb3""d\xc5\xba", "OEuvre L\xf3" "dz" },
        { "\xe2\x80\x9cHi\xe2\x80\x9d \xe2\x80\x94 ok\xe2\x80\xa6", "\"Hi\" - ok..." },
        { "\xef\xac\x81ne", "fine" },
        { "\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe", "????" },
        { "\xe5\x9d\x82\xe6\x9c\xac", "??" },
        { "DJ \xf0\x9f\x8e\xa7", "DJ ?" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(latin1Form(utf8(c.text)), c.latin1) << c.text;
}

namespace {

struct TagEditorId3v2 : SongFiles {
    ScriptedMessages messages;
    CSongArray songs;
    CTagEditor editor;

    // Writes the file and reads it back, so the record holds what a scan would find. The array
    // takes ownership; the returned pointer must not be used after songs.RemoveAll().
    CSongRecord* add(const QString& name, const QByteArray& v2, const std::optional<TagBytes>& v1)
    {
        write(name, v2, v1);
        auto s = read(name);
        // The id is the song's index in the array, taken before it is added, so the first song
        // gets 0.
        s->SetSongId(std::int32_t(songs.GetSize()));
        return songs.Add(std::move(s));
    }
};

} // namespace

TEST_F(TagEditorId3v2, TextsBeyondLatin1AreSavedWholeAndComeBackAfterARescanAndARestart)
{
    for (const QString& artist : { kCyrillic, kJapanese }) {
        SCOPED_TRACE(artist.toStdString());
        CSongRecord* s = add(QStringLiteral("a.mp3"), {}, TagBytes { "Title", "Old", "Album", "1999", "!100", 13 });
        const QByteArray before = readBytes(s->GetFullPath());
        // Loading fills the editor's fields from the song, so it must come before the changes or
        // it would overwrite them.
        editor.LoadTagEditor(*s);
        editor.m_strArtist = artist;
        editor.m_bEditChanged = true;
        ASSERT_TRUE(editor.SaveTagEditor(songs, messages));
        EXPECT_TRUE(messages.shown.isEmpty());

        const QByteArray after = readBytes(s->GetFullPath());
        EXPECT_EQ(audioOf(after), audioOf(before)); // the audio bytes are untouched
        // ID3v1: the nearest Latin-1 form; the year stays.
        const QByteArray v1 = after.right(128);
        // The artist field starts at byte 33, after "TAG" and the 30-byte title. Both artists have
        // four characters, so four question marks and 26 NULs are expected, with nothing left of
        // "Old".
        EXPECT_EQ(v1.mid(33, 30), QByteArray(int(artist.size()), '?') + QByteArray(30 - int(artist.size()), '\0'));
        EXPECT_EQ(v1.mid(93, 4), QByteArray("1999"));
        // ID3v2.4 in front, in UTF-8.
        ASSERT_TRUE(after.startsWith(QByteArray("ID3\x04", 4)));
        // The frame's size counts UTF-8 bytes and the encoding byte, not characters: 8 + 1 for the
        // Cyrillic name and 12 + 1 for the Japanese one.
        EXPECT_TRUE(after.left(id3v2TagSize(after)).contains(QByteArray("TPE1") + synchsafe(quint32(artist.toUtf8().size() + 1))
                                                              + QByteArray(2, '\0') + utf8Text(artist)));
        // The file had no ID3v2 tag before, so the title, genre and BPM here were carried over
        // from the ID3v1 tag and not only the changed artist written.
        const Id3v2Fields v2 = parseId3v2(after);
        EXPECT_EQ(v2.artist, artist);
        EXPECT_EQ(v2.title, QStringLiteral("Title"));
        EXPECT_EQ(v2.genre, QStringLiteral("Pop"));
        EXPECT_EQ(v2.bpm, 100);

        // A rescan and the database both give the whole text back.
        EXPECT_EQ(s->GetArtist(), artist);
        EXPECT_EQ(read(QStringLiteral("a.mp3"))->GetArtist(), artist);
        std::vector<std::unique_ptr<CSongRecord>> loaded;
        ASSERT_TRUE(decodeSongDatabase(encodeSongDatabase(songs), loaded));
        EXPECT_EQ(loaded.at(0)->GetArtist(), artist);
        // The next artist needs an empty array, because its song must again be the one at index 0
        // of the decoded database.
        songs.RemoveAll();
    }
}

TEST_F(TagEditorId3v2, AFileWithAnId3v2TagKeepsItsOtherFramesItsAudioAndItsPermissions)
{
    // The 12 bytes of the comment frame are the encoding byte, the language "eng", an empty
    // description with its NUL, and the seven letters of "Keep me".
    const QByteArray oldTag = id3v2(3, { { "TIT2", latin1Text("Old") }, { "COMM", QByteArray("\0eng\0Keep me", 12) },
                                         picture(5000), { "TYER", latin1Text("1987") } });
    CSongRecord* s = add(QStringLiteral("tagged.mp3"), oldTag, std::nullopt);
    const QByteArray native = s->GetFullPath().toUtf8();
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    // Saved through a symbolic link, as a library on a linked folder is.
    const QString link = home.file(QStringLiteral("link.mp3"));
    ASSERT_EQ(::symlink(native.constData(), link.toUtf8().constData()), 0);
    // The record now leads to the link, so the save goes through it, while the checks below read
    // the real file by its own name.
    s->SetFileName(QStringLiteral("link.mp3"));
    const QByteArray before = readBytes(home.file(QStringLiteral("tagged.mp3")));

    editor.LoadTagEditor(*s);
    EXPECT_EQ(editor.m_strTitle, QStringLiteral("Old"));
    editor.m_strTitle = QStringLiteral("New");
    editor.m_nGenre = 35; // House
    ASSERT_TRUE(editor.SaveTagEditor(songs, messages));

    struct stat st {};
    // lstat looks at the link itself and stat at the file behind it. A save that renamed a new
    // file over the link would turn the link into a plain file and leave the old bytes in
    // tagged.mp3.
    ASSERT_EQ(::lstat(link.toUtf8().constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)); // still a link, to the saved file
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const QByteArray after = readBytes(home.file(QStringLiteral("tagged.mp3")));
    EXPECT_EQ(audioOf(after), audioOf(before));
    const QByteArray tag = after.left(id3v2TagSize(after));
    // The old tag was version 3 and the saved one is version 4, so the other frames have to
    // survive the change of version. For the year only the text "1987" is looked for, not the
    // frame it stands in.
    EXPECT_EQ(tag[3], '\x04');
    EXPECT_TRUE(tag.contains("Keep me"));
    EXPECT_TRUE(tag.contains(QByteArray(5000, '\x5a')));
    EXPECT_TRUE(tag.contains("1987"));
    const Id3v2Fields v2 = parseId3v2(tag);
    EXPECT_EQ(v2.title, QStringLiteral("New"));
    EXPECT_EQ(v2.genre, QStringLiteral("House"));
    // A new ID3v1 tag behind the audio.
    const Id3v1Tag v1 = parseId3v1(after.right(128));
    EXPECT_TRUE(v1.present);
    EXPECT_EQ(v1.title, QStringLiteral("New"));
    EXPECT_EQ(v1.genre, QStringLiteral("House"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(home.dir()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

TEST_F(TagEditorId3v2, AGenreTheTableLacksIsKeptAndIsOtherInId3v1)
{
    CSongRecord* s = add(QStringLiteral("dnb.mp3"), id3v2(4, { { "TCON", utf8Text(QStringLiteral("Drum & Bass")) } }),
                         TagBytes { "Roller", "", "", "", "", 255 });
    EXPECT_EQ(s->GetGenre(), QStringLiteral("Drum & Bass"));
    editor.LoadTagEditor(*s);
    // An index of -1 stands for a genre without a table entry; its name is kept beside it in
    // m_strGenreName. Saving with only the BPM changed must write that name back.
    EXPECT_EQ(editor.m_nGenre, -1);
    EXPECT_EQ(editor.m_strGenreName, QStringLiteral("Drum & Bass"));
    editor.m_strBpm = QStringLiteral("174");
    ASSERT_TRUE(editor.SaveTagEditor(songs, messages));
    QByteArray file = readBytes(s->GetFullPath());
    // The genre is the last byte of the ID3v1 tag. The cast keeps a value above 127 from turning
    // negative where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(file.right(128)[127]), 12); // "Other"
    EXPECT_EQ(parseId3v2(file).genre, QStringLiteral("Drum & Bass"));
    EXPECT_EQ(read(QStringLiteral("dnb.mp3"))->GetGenre(), QStringLiteral("Drum & Bass"));
    EXPECT_EQ(read(QStringLiteral("dnb.mp3"))->GetBpm(), 174);

    // Choosing a table entry replaces it in both tags.
    editor.m_nGenre = 3;
    ASSERT_TRUE(editor.SaveTagEditor(songs, messages));
    file = readBytes(s->GetFullPath());
    EXPECT_EQ(static_cast<unsigned char>(file.right(128)[127]), 3);
    EXPECT_EQ(parseId3v2(file).genre, QStringLiteral("Dance"));
    EXPECT_EQ(s->GetGenre(), QStringLiteral("Dance"));
}

TEST_F(TagEditorId3v2, ADamagedId3v2HeaderCostsTheSongNoByte)
{
    // Files that begin with "ID3" but whose header is no well-formed ID3v2 header, or
    // whose tag would run past the audio: whatever the header claims, the bytes behind it
    // are the song's and must all survive a save.
    const QByteArray plainFrame = QByteArray("TIT2") + bigEndian(3, 4) + QByteArray(2, '\0') + latin1Text("Hi");
    struct Case {
        const char* what;
        QByteArray front; // the file's first bytes, before the fixture's audio
        bool v1;          // an ID3v1 tag at the end
    };
    const qsizetype audio = fixtureAudio().size();
    // Most headers claim 400 bytes behind their ten, which here are audio; code that believed them
    // would drop those bytes when it replaces the tag. In "ID3TAG" the T is read as the version,
    // 0x54 or 84. In the last case the claimed end lies 64 bytes past the audio, in the middle of
    // the 128-byte ID3v1 tag.
    const Case cases[] = {
        { "\"ID3\" then text, read as version 84", QByteArray("ID3TAG") + synchsafe(400), false },
        { "version 2.5", QByteArray("ID3\x05\0\0", 6) + synchsafe(400), true },
        { "revision FF", QByteArray("ID3\x03\xff\0", 6) + synchsafe(400), false },
        { "a flag version 2.4 leaves undefined", QByteArray("ID3\x04\0\x01", 6) + synchsafe(400), false },
        { "the footer flag on a 2.3 tag, which has no footer",
          QByteArray("ID3\x03\0\x10", 6) + synchsafe(quint32(plainFrame.size())) + plainFrame, false },
        { "a size larger than the file", QByteArray("ID3\x03\0\0\x7f\x7f\x7f\x7f", 10), false },
        { "a size that reaches into the ID3v1 tag", QByteArray("ID3\x03\0\0", 6) + synchsafe(quint32(audio + 64)),
          true },
    };
    struct Edit {
        const char* what;
        QString title, artist;
    };
    // The first edit fits in ID3v1 and the second does not, so each header is tried with both
    // kinds of save.
    const Edit edits[] = {
        { "an edit the ID3v1 tag holds", QStringLiteral("Saved"), QStringLiteral("Artist") },
        { "an edit that needs an ID3v2 tag", QStringLiteral("Saved"), kCyrillic },
    };
    for (const Case& c : cases) {
        for (const Edit& e : edits) {
            SCOPED_TRACE(std::string(c.what) + ", " + e.what);
            songs.RemoveAll();
            std::optional<TagBytes> v1;
            if (c.v1)
                v1 = TagBytes { "Old", "", "", "1999", "", 13 };
            CSongRecord* s = add(QStringLiteral("damaged.mp3"), c.front, v1);
            const QByteArray kept = c.front + fixtureAudio(); // every byte but the ID3v1 tag
            editor.LoadTagEditor(*s);
            editor.m_strTitle = e.title;
            editor.m_strArtist = e.artist;
            ASSERT_TRUE(editor.SaveTagEditor(songs, messages));
            EXPECT_TRUE(messages.shown.isEmpty());

            const QByteArray after = readBytes(s->GetFullPath());
            // The extra 128 is the ID3v1 tag that must end the file after either save, also where
            // there was none before. If bytes are missing, the offset below would be negative, so
            // the case is reported and the next one goes on.
            if (after.size() < kept.size() + 128) {
                ADD_FAILURE() << "bytes lost: " << kept.size() + 128 - after.size();
                continue;
            }
            // Whatever is left after the kept bytes and the ID3v1 tag stands in front. The old
            // damaged header counts as kept bytes, so a new tag has to come before it and not in
            // its place.
            const qsizetype front = after.size() - kept.size() - 128; // the new ID3v2 tag, if any
            EXPECT_EQ(after.mid(front, kept.size()), kept);
            if (front > 0) {
                EXPECT_EQ(id3v2TagSize(after), front);
            }
            const auto again = read(QStringLiteral("damaged.mp3"));
            EXPECT_EQ(again->GetTitle(), e.title);
            EXPECT_EQ(again->GetArtist(), e.artist);
        }
    }
}
