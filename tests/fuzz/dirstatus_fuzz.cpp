// The directory status file (DirStatus.dat).
//
// Property: the entries read from any bytes, written again, read back as exactly the
// entries the writer accepted, and the writer refuses only what could not read back.

#include "FuzzTarget.h"

#include "library/DirectoryList.h"
#include "library/SongDatabase.h"
#include "platform/FileNames.h"

namespace {

void run(FuzzInput input)
{
    const QStringList entries = decodeDirectoryStatus(fuzzBytes(input));
    QStringList refused;
    const QByteArray written = encodeDirectoryStatus(entries, &refused);
    QStringList accepted;
    for (const QString& e : entries) {
        FUZZ_CHECK(!e.isEmpty() && !e.contains(QLatin1Char('\n')));
        if (!refused.contains(e))
            accepted << e;
        else
            FUZZ_CHECK(e.endsWith(QLatin1Char('\r')));
    }
    FUZZ_CHECK(decodeDirectoryStatus(written) == accepted);
}

QList<QByteArray> seeds()
{
    QStringList list { QStringLiteral("/home/dj/Music/"), QStringLiteral("/media/usb/sets/"), allSongsEntry(),
                       decodeFileName("/mnt/caf\xe9/") };
    sortDirectoryList(list);
    return { encodeDirectoryStatus({ allSongsEntry() }), encodeDirectoryStatus(list) };
}

} // namespace

SPINHALL_FUZZ_TARGET(dirstatus, run, seeds);
