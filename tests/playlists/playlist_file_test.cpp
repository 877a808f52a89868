// The play list file format: writing, and reading with its line rules.

#include "platform/FileNames.h"
#include "playlists/PlayListFile.h"

#include <gtest/gtest.h>

// Checks the functions that turn a list of paths into the bytes of the program's own play list
// file and back, all in memory. Writing puts a fixed header before the path lines, and reading
// refuses any input whose first line is not that header. Paths read this way may be relative, and
// a separate step joins them to the folder of the list.
TEST(PlayListFile, WritesTheHeaderThenOnePathLinePerEntry)
{
    // The last path holds the byte 0xFF, which is not valid UTF-8; it must reach the file
    // unchanged for the name to find its file again.
    const QStringList paths { QStringLiteral("/home/dj/Music/a.mp3"), QStringLiteral("/media/x/b.mp3"),
                              decodeFileName("/m/\xff.mp3") };
    EXPECT_EQ(formatPlayListFile(paths), QByteArray("Spinhall Playlist\n"
                                                    "/home/dj/Music/a.mp3   |   \n"
                                                    "/media/x/b.mp3   |   \n"
                                                    "/m/\xff.mp3   |   \n"));
    // An empty list still gets its header, without which it would not be recognised when read.
    EXPECT_EQ(formatPlayListFile({}), QByteArray("Spinhall Playlist\n"));
}

TEST(PlayListFile, ReadsThePathsBeforeTheBar)
{
    // No value in paths means the bytes are not a play list; an empty list means a valid one
    // without entries.
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<QStringList> paths;
    };
    // A line counts only if it has a bar with a path before it. White space between path and bar
    // is dropped, but leading blanks belong to the name, so "  /a/x.mp3|" keeps both of its
    // blanks. Further columns are ignored. The header must match in case and in full, though a CR
    // after it is accepted.
    const Case cases[] = {
        { "written form", "Spinhall Playlist\n/a/x.mp3   |   \n/b/y.mp3   |   \n",
          QStringList { "/a/x.mp3", "/b/y.mp3" } },
        { "carriage returns and no last line feed", "Spinhall Playlist\r\n/a/x.mp3   |   \r\n/b/y.mp3 |",
          QStringList { "/a/x.mp3", "/b/y.mp3" } },
        { "no bar, bar alone, empty lines", "Spinhall Playlist\n/a/nobar.mp3\n   |   \n\n|\n/a/z.mp3\t |",
          QStringList { "/a/z.mp3" } },
        { "a saved played list's columns", "Spinhall Playlist\n/a/x.mp3   |   12/03/2024   |  21:05:00  |  03:10  |  128\n",
          QStringList { "/a/x.mp3" } },
        { "leading blanks stay", "Spinhall Playlist\n  /a/x.mp3|\n", QStringList { "  /a/x.mp3" } },
        { "header only", "Spinhall Playlist", QStringList {} },
        { "header in other case", "spinhall playlist\n/a/x.mp3   |   \n", std::nullopt },
        { "header with more text", "Spinhall Playlist 2\n/a/x.mp3   |   \n", std::nullopt },
        { "empty file", "", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsePlayListFile(c.bytes), c.paths) << c.name;

    // Paths are the file system's bytes.
    const auto bytes = parsePlayListFile("Spinhall Playlist\n/m/\xff.mp3   |   \n");
    // The optional is tested before the entry is used, and the test stops here if it is empty.
    ASSERT_TRUE(bytes && bytes->size() == 1);
    EXPECT_EQ(encodeFileName(bytes->at(0)), QByteArray("/m/\xff.mp3"));
}

TEST(PlayListFile, ListedPathsThatAreNotAbsoluteBelongToTheListsFolder)
{
    EXPECT_EQ(listedPathToFullPath(QStringLiteral("/a/x.mp3"), QStringLiteral("/lists")), QStringLiteral("/a/x.mp3"));
    EXPECT_EQ(listedPathToFullPath(QStringLiteral("x.mp3"), QStringLiteral("/lists")), QStringLiteral("/lists/x.mp3"));
    EXPECT_EQ(listedPathToFullPath(QStringLiteral("sub/x.mp3"), QStringLiteral("/lists")),
              QStringLiteral("/lists/sub/x.mp3"));
}
