// Play list files ("*.doc").
//
// Property: the paths read from any bytes, as a list is opened, are paths the writer can
// hold (none with a NUL byte, which no file name has), and a play list written from them
// reads back as the same paths, in order, wherever it is opened from.

#include "FuzzTarget.h"

#include "platform/FileNames.h"
#include "playlists/PlayListFile.h"
#include "playlists/PlayListFormats.h"

namespace {

void run(FuzzInput input)
{
    const ListedPaths read = readPlayList(PlayListFormat::Spinhall, fuzzBytes(input), QStringLiteral("/lists"));
    FUZZ_CHECK(read.recognised == parsePlayListFile(fuzzBytes(input)).has_value());
    if (!read.recognised)
        return;
    for (const QString& p : read.paths)
        FUZZ_CHECK(!p.contains(QChar(0)));
    QStringList refused;
    const QByteArray written = formatPlayListFile(read.paths, &refused);
    FUZZ_CHECK(refused.isEmpty());
    const ListedPaths again = readPlayList(PlayListFormat::Spinhall, written, QStringLiteral("/elsewhere"));
    FUZZ_CHECK(again.skipped.isEmpty());
    FUZZ_CHECK(again.paths == read.paths);
}

QList<QByteArray> seeds()
{
    return {
        formatPlayListFile({}),
        formatPlayListFile({ QStringLiteral("/home/dj/Music/a.mp3"), QStringLiteral("/media/usb/b c.mp3"),
                             decodeFileName("/m/\xff.mp3"), QStringLiteral("relative/x.mp3") }),
    };
}

} // namespace

SPINHALL_FUZZ_TARGET(playlist, run, seeds);
