// M3U and PLS play lists, as a list opened from a folder reads them.
//
// Properties: every path read is a full, clean path (relative entries resolved against
// the list's folder, "file://" entries made local files); and those songs, written in
// either type, read back as the same paths in order with nothing left out, wherever
// the written list is then opened from.

#include "FuzzTarget.h"

#include "platform/FileNames.h"
#include "playlists/PlayListFormats.h"

#include <QDir>

namespace {

const QString kListFolder = QStringLiteral("/home/dj/lists");

std::vector<PlayListSong> songsOf(const QStringList& paths)
{
    std::vector<PlayListSong> songs;
    int seconds = -1;
    for (const QString& p : paths) // the path as the title: any text a tag may hold
        songs.push_back(PlayListSong { p, p, seconds++ });
    return songs;
}

void run(FuzzInput input)
{
    for (const PlayListFormat format : { PlayListFormat::M3u, PlayListFormat::Pls }) {
        const ListedPaths read = readPlayList(format, fuzzBytes(input), kListFolder);
        if (!read.recognised)
            continue;
        for (const QString& p : read.paths) {
            FUZZ_CHECK(p.startsWith(QLatin1Char('/')));
            FUZZ_CHECK(QDir::cleanPath(p) == p);
            FUZZ_CHECK(!p.contains(QChar(0))); // the system would open the path up to it
        }
        const std::vector<PlayListSong> songs = songsOf(read.paths);
        for (const PlayListFormat as : { PlayListFormat::M3u, PlayListFormat::Pls }) {
            const ListedPaths again = readPlayList(as, writePlayList(as, songs), QStringLiteral("/elsewhere"));
            FUZZ_CHECK(again.recognised);
            FUZZ_CHECK(again.skipped.isEmpty());
            FUZZ_CHECK(again.paths == read.paths);
        }
    }
}

QList<QByteArray> seeds()
{
    const std::vector<PlayListSong> songs {
        { QStringLiteral("/home/dj/Music/a.mp3"), QStringLiteral("Artist - Title"), 205 },
        { QStringLiteral("/media/usb/b c.mp3"), QStringLiteral("caf\u00e9\nline"), -1 },
        { decodeFileName("/m/\xff.mp3"), QString(), 0 },
        { QStringLiteral("/m/ends in blank.mp3 "), QStringLiteral("x"), 3 },
        { QStringLiteral("/m/a\nb.mp3"), QStringLiteral("y"), 4 },
    };
    return {
        writePlayList(PlayListFormat::M3u, songs),
        writePlayList(PlayListFormat::Pls, songs),
        QByteArrayLiteral("\xEF\xBB\xBF#EXTM3U\r\n../music/a.mp3\r\nMusic\\b.mp3\r\nfile:///m/c%20d.mp3\r\n"
                          "C:\\Music\\e.mp3\r\nhttp://radio/stream\r\n"),
        QByteArrayLiteral("[playlist]\nFile2=b.mp3\nFile1=/a.mp3\nNumberOfEntries=9\nVersion=2\n"),
    };
}

} // namespace

SPINHALL_FUZZ_TARGET(m3upls, run, seeds);
