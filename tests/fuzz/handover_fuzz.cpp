// The request a second start sends over the data folder's socket.
//
// Properties: whatever arrives, a complete request holds only absolute paths and writes
// back to a request that reads as the same paths; any paths (here: the lines of the
// input, made absolute, without NUL) read back exactly as sent; and a request cut anywhere short of
// its end is incomplete, never complete or refused.

#include "FuzzTarget.h"

#include "platform/FileNames.h"
#include "platform/LocalHandover.h"

namespace {

using State = ParsedHandover::State;

void run(FuzzInput input)
{
    const QByteArrayView bytes = fuzzBytes(input);
    const ParsedHandover read = parseHandoverRequest(bytes);
    if (read.state == State::Complete) {
        for (const QString& path : read.paths)
            FUZZ_CHECK(path.startsWith(QLatin1Char('/')));
        const ParsedHandover again = parseHandoverRequest(formatHandoverRequest(read.paths));
        FUZZ_CHECK(again.state == State::Complete && again.paths == read.paths);
    }

    // No file name holds a NUL.
    QStringList paths;
    for (const QByteArray& line : bytes.toByteArray().replace('\0', "").split('\n'))
        paths << decodeFileName('/' + line);
    const QByteArray request = formatHandoverRequest(paths);
    const ParsedHandover sent = parseHandoverRequest(request);
    FUZZ_CHECK(sent.state == State::Complete && sent.paths == paths);
    for (const qsizetype cut : { qsizetype(0), request.size() / 2, request.size() - 1 })
        FUZZ_CHECK(parseHandoverRequest(QByteArrayView(request).first(cut)).state == State::Incomplete);
}

QList<QByteArray> seeds()
{
    return {
        formatHandoverRequest({}),
        formatHandoverRequest({ QStringLiteral("/home/dj/Music/a b.mp3"), decodeFileName("/m/caf\xe9 100%.mp3"),
                                QStringLiteral("/m/line\nfeed.m3u") }),
        QByteArray("SPINHALL-OPEN 1\nrelative.mp3\n\n"),
    };
}

} // namespace

SPINHALL_FUZZ_TARGET(handover, run, seeds);
