// The played list's history file (PlayedList.txt).
//
// Properties: the records read from any bytes are written back to bytes that read as the
// same records, undamaged, and that writing is stable; and the played list saved as a
// play list file from those records loads back as exactly the paths it could hold, in
// order.

#include "FuzzTarget.h"

#include "platform/FileNames.h"
#include "playlists/PlayListFile.h"
#include "playlists/PlayedHistoryFile.h"
#include "playlists/PlayedListCommands.h"

namespace {

void run(FuzzInput input)
{
    const DecodedPlayedHistory read = decodePlayedHistory(fuzzBytes(input));
    const QByteArray written = encodePlayedHistory(read.records);
    const DecodedPlayedHistory again = decodePlayedHistory(written);
    FUZZ_CHECK(!again.damaged);
    FUZZ_CHECK(again.records == read.records);
    FUZZ_CHECK(encodePlayedHistory(again.records) == written);

    QStringList paths, holdable;
    for (const CPlayedRecord& r : read.records) {
        paths << r.name;
        if (playListPathProblem(r.name).isEmpty())
            holdable << r.name;
    }
    QStringList refused;
    const QByteArray saved = formatSavedPlayedList(read.records, paths, &refused);
    FUZZ_CHECK(refused.size() + holdable.size() == paths.size());
    FUZZ_CHECK(parsePlayListFile(saved) == holdable);
}

CPlayedRecord played(const QString& name, int bpm, int id, const char* length, const char* time)
{
    return CPlayedRecord { bpm, id, QString::fromLatin1(length), QStringLiteral("03/07/2002"),
                           QString::fromLatin1(time), name, {} };
}

// A library song's record with the full path it was played from.
CPlayedRecord playedFrom(const QString& name, const QString& path)
{
    CPlayedRecord r = played(name, 128, 3, "03:25", "9:05:03 PM");
    r.path = path;
    return r;
}

QList<QByteArray> seeds()
{
    return {
        encodePlayedHistory({ playedFrom(QStringLiteral("a.mp3"), QStringLiteral("/home/dj/Music/a.mp3")),
                              played(QStringLiteral("/media/usb/b.mp3"), 0, -1, "00:02", "12:05:09 AM"),
                              playedFrom(decodeFileName("caf\xe9.mp3"), decodeFileName("/m/caf\xe9.mp3")) }),
        encodePlayedHistory({}),
        encodePlayedHistory({ played(QStringLiteral("a.mp3"), 128, 0, "03:25", "9:05:03 PM"),
                              played(QStringLiteral("/media/usb/b c.mp3"), 0, -1, "00:02", "12:05:09 AM"),
                              played(decodeFileName("/m/caf\xe9.mp3"), 500, 7, "59:59", "11:59:59 AM"),
                              played(QString(300, QLatin1Char('x')), 90, 2, "10:00", "1:00:00 PM") }),
    };
}

} // namespace

SPINHALL_FUZZ_TARGET(playedlist, run, seeds);
