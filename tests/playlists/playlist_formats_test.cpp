// M3U and PLS play lists: reading what other players write, writing what they read.

#include "platform/FileNames.h"
#include "playlists/PlayListFormats.h"

#include <gtest/gtest.h>

namespace {

// Checks how play lists are recognised, read and written by format, entirely on bytes in memory.
// Reading takes a format, the bytes and this folder, and sorts the entries into full paths and
// skipped texts. The folder need not exist: it only serves to complete relative entries. Writing
// is checked against exact bytes and then by reading the result back, so both directions must
// agree on how odd names are stored.
const QString kFolder = QStringLiteral("/home/dj/lists");

// The literals are taken as UTF-8, so names spelled as byte escapes compare equal to what the
// reader decodes.
QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// Bytes with NULs in them, all of them.
template <size_t N>
QByteArray withNuls(const char (&text)[N])
{
    // N includes the terminating NUL of the literal, hence N - 1. Passing the length keeps the
    // NULs inside the text, at which a plain construction would stop.
    return QByteArray(text, qsizetype(N - 1));
}

} // namespace

TEST(PlayListFormats, TheTypeGoesByTheExtension)
{
    // Upper and lower case do not matter in the extension, and "/a/m3u" has none, so it falls to
    // the program's own format.
    EXPECT_EQ(playListFormatOf(QStringLiteral("/a/set.m3u")), PlayListFormat::M3u);
    EXPECT_EQ(playListFormatOf(QStringLiteral("/a/set.M3U8")), PlayListFormat::M3u);
    EXPECT_EQ(playListFormatOf(QStringLiteral("/a/set.pls")), PlayListFormat::Pls);
    EXPECT_EQ(playListFormatOf(QStringLiteral("/a/set.doc")), PlayListFormat::Spinhall);
    EXPECT_EQ(playListFormatOf(QStringLiteral("/a/m3u")), PlayListFormat::Spinhall);
    EXPECT_TRUE(isForeignPlayListFile(QStringLiteral("x.pls")));
    EXPECT_FALSE(isForeignPlayListFile(QStringLiteral("x.doc")));
}

TEST(PlayListFormats, ReadingWhatOtherPlayersWrite)
{
    // For a recognised file, paths holds full, cleaned paths, and skipped holds the refused
    // entries as they were written, so that a message can quote them.
    struct Case {
        const char* what;
        PlayListFormat format;
        QByteArray bytes;
        bool recognised;
        QStringList paths;
        QStringList skipped;
    };
    const Case cases[] = {
        { "M3U: absolute, relative, #EXTINF titles and comments", PlayListFormat::M3u,
          "#EXTM3U\n#EXTINF:190,Marla Voss - Deep Groove\n/music/a.mp3\n#EXTINF:-1,Relative\nsub/b.mp3\n\n"
          "# a comment\n  c.mp3  \r\n../music/./d.mp3\n",
          true, strings({ "/music/a.mp3", "/home/dj/lists/sub/b.mp3", "/home/dj/lists/c.mp3", "/home/dj/music/d.mp3" }),
          {} },
        { "M3U: Windows paths and web addresses are left out", PlayListFormat::M3u,
          "C:\\Music\\a.mp3\nd:/x.mp3\n\\\\server\\share\\b.mp3\nhttp://radio.example/stream\n/music/kept.mp3\n",
          true, strings({ "/music/kept.mp3" }),
          strings({ "C:\\Music\\a.mp3", "d:/x.mp3", "\\\\server\\share\\b.mp3", "http://radio.example/stream" }) },
        { "M3U: a relative Windows path on a stick made there", PlayListFormat::M3u, "Music\\Set 1\\a.mp3\n", true,
          strings({ "/home/dj/lists/Music/Set 1/a.mp3" }), {} },
        { "M3U8: byte-order mark, UTF-8 names, file addresses", PlayListFormat::M3u,
          "\xef\xbb\xbf#EXTM3U\n/music/\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe.mp3\nfile:///music/two%20words.mp3\n", true,
          strings({ "/music/\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe.mp3", "/music/two words.mp3" }), {} },
        { "M3U: a file address is cleaned as a path is; a name with \"://\" in it is still a file",
          PlayListFormat::M3u, "file:///music/./sets/../a.mp3\nfile:///music//b.mp3\n/music/radio://c.mp3\nrel://d.mp3\n"
          "file://localhost/music/e.mp3\nfile://server/share/f.mp3\n",
          true, strings({ "/music/a.mp3", "/music/b.mp3", "/music/radio:/c.mp3", "/music/e.mp3" }),
          strings({ "rel://d.mp3", "file://server/share/f.mp3" }) },
        { "M3U: an empty file is an empty list", PlayListFormat::M3u, "", true, {}, {} },
        { "PLS: every FileN in the order of N, NumberOfEntries wrong", PlayListFormat::Pls,
          "[playlist]\nFile2=/music/b.mp3\nTitle2=B\nLength2=200\nFile1=rel.mp3\nFile10=/music/j.mp3\n"
          "NumberOfEntries=5\nVersion=2\n",
          true, strings({ "/home/dj/lists/rel.mp3", "/music/b.mp3", "/music/j.mp3" }), {} },
        { "PLS: section and keys in any case, blanks around", PlayListFormat::Pls,
          "File1=/before/the/section.mp3\r\n[Playlist]\r\nfile1 = /music/a.mp3\r\nFILE2=C:\\b.mp3\r\n", true,
          strings({ "/music/a.mp3" }), strings({ "C:\\b.mp3" }) },
        { "PLS: no [playlist] section", PlayListFormat::Pls, "File1=/music/a.mp3\n", false, {}, {} },
        { "our own type", PlayListFormat::Spinhall, "Spinhall Playlist\n/music/a.mp3   |   \nb.mp3   |   \n", true,
          strings({ "/music/a.mp3", "/home/dj/lists/b.mp3" }), {} },
        { "our own type, wrong header", PlayListFormat::Spinhall, "#EXTM3U\n/music/a.mp3\n", false, {}, {} },
        // A path ends at its first NUL for the system: such an entry would play another file.
        { "M3U: a NUL byte in an entry, raw or as %00 in a file address", PlayListFormat::M3u,
          withNuls("/m/good.mp3\0junk\nfile:///m/good.mp3%00junk\n/m/kept.mp3\n"), true, strings({ "/m/kept.mp3" }),
          { decodeFileName(withNuls("/m/good.mp3\0junk")), QStringLiteral("file:///m/good.mp3%00junk") } },
        { "PLS: a NUL byte in an entry", PlayListFormat::Pls,
          withNuls("[playlist]\nFile1=/m/good.mp3\0\xe9\nFile2=/m/kept.mp3\n"), true, strings({ "/m/kept.mp3" }),
          { decodeFileName(withNuls("/m/good.mp3\0\xe9")) } },
        { "our own type: a NUL byte in an entry", PlayListFormat::Spinhall,
          withNuls("Spinhall Playlist\n/m/good.mp3\0junk   |   \n/m/kept.mp3   |   \n"), true,
          strings({ "/m/kept.mp3" }), { decodeFileName(withNuls("/m/good.mp3\0junk")) } },
    };
    for (const Case& c : cases) {
        // Adds the description of the case to any failure below, since all cases share the same
        // lines.
        SCOPED_TRACE(c.what);
        const ListedPaths listed = readPlayList(c.format, c.bytes, kFolder);
        EXPECT_EQ(listed.recognised, c.recognised);
        EXPECT_EQ(listed.paths, c.paths);
        EXPECT_EQ(listed.skipped, c.skipped);
    }
}

TEST(PlayListFormats, WrittenListsReadBackAsTheSamePaths)
{
    // The second name is not valid UTF-8 and has no known length; the third has a line break in
    // both path and title, which would split its entry if written as it stands.
    const std::vector<PlayListSong> songs {
        { QStringLiteral("/music/a.mp3"), QStringLiteral("Marla Voss - Deep Groove"), 190 },
        { decodeFileName("/music/\xff odd.mp3"), QStringLiteral("odd"), -1 },
        { QStringLiteral("/music/line\nbreak.mp3"), QStringLiteral("two\nlines"), 5 },
    };
    // The break in the title becomes a blank, as only the display suffers. The path must stay
    // exact, so it is written as a file address with the break as %0A, which the reader decodes
    // again.
    EXPECT_EQ(writePlayList(PlayListFormat::M3u, songs),
              QByteArray("#EXTM3U\n#EXTINF:190,Marla Voss - Deep Groove\n/music/a.mp3\n#EXTINF:-1,odd\n/music/\xff odd.mp3\n"
                         "#EXTINF:5,two lines\nfile:///music/line%0Abreak.mp3\n"));
    EXPECT_EQ(writePlayList(PlayListFormat::Pls, { songs[0] }),
              QByteArray("[playlist]\nFile1=/music/a.mp3\nTitle1=Marla Voss - Deep Groove\nLength1=190\n"
                         "NumberOfEntries=1\nVersion=2\n"));
    for (PlayListFormat format : { PlayListFormat::M3u, PlayListFormat::Pls }) {
        const ListedPaths back = readPlayList(format, writePlayList(format, songs), kFolder);
        ASSERT_TRUE(back.recognised);
        // The sizes must agree before the loop, which indexes the paths read by the position of
        // the songs.
        ASSERT_EQ(back.paths.size(), qsizetype(songs.size()));
        // Names are compared as file system bytes, because those decide which file is opened.
        for (size_t i = 0; i < songs.size(); ++i)
            EXPECT_EQ(encodeFileName(back.paths[qsizetype(i)]), encodeFileName(songs[i].path)) << int(format) << ' ' << i;
    }
}

TEST(PlayListFormats, LengthTexts)
{
    // Minutes times 60 plus seconds: 3 * 60 + 10 is 190. Minutes may exceed 59, so 125:00 gives
    // 7500. An empty or unreadable text gives -1, the value the written lists use for an unknown
    // length.
    EXPECT_EQ(secondsOfLengthText(QStringLiteral("03:10")), 190);
    EXPECT_EQ(secondsOfLengthText(QStringLiteral("125:00")), 7500);
    EXPECT_EQ(secondsOfLengthText(QString()), -1);
    EXPECT_EQ(secondsOfLengthText(QStringLiteral("x:10")), -1);
}
