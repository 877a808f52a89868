// Play list files ("*.doc").
//
// Property: the paths read from any bytes are paths the writer can hold, and a play
// list written from them reads back as the same paths, in order.

#include "FuzzTarget.h"

#include "platform/FileNames.h"
#include "playlists/PlayListFile.h"

namespace {

void run(FuzzInput input)
{
    const auto paths = parsePlayListFile(fuzzBytes(input));
    if (!paths)
        return;
    QStringList refused;
    const QByteArray written = formatPlayListFile(*paths, &refused);
    FUZZ_CHECK(refused.isEmpty());
    FUZZ_CHECK(parsePlayListFile(written) == paths);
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
