/*
 * Converts the song library and its directory list to the bytes of their two files and back. Songs
 * pass through one archive writer or reader, so the field order in CSongRecord::Serialize is the
 * record format. No file is opened here: the bytes leave through a sink or as the return value. A
 * faulty database is refused whole, while a directory list is read line by line and has no failure
 * result.
 */
#include "library/SongDatabase.h"

#include "library/CSongArray.h"
#include "library/SongArchive.h"
#include "library/SongText.h"

namespace {

// The smallest record: six empty strings (one byte each), eight integers, an empty title.
constexpr qsizetype kMinRecordBytes = 6 + 8 * 4 + 1;

} // namespace

bool writeSongDatabase(const CSongArray& songs, const std::function<bool(QByteArrayView)>& sink)
{
    SongArchiveWriter out(sink);
    out.writeI32(static_cast<std::int32_t>(songs.GetSize()));
    for (const CSongRecord* song : songs)
        song->Serialize(out);
    return out.finish();
}

QByteArray encodeSongDatabase(const CSongArray& songs)
{
    QByteArray bytes;
    // This sink takes every piece, so there is no refusal to report and the result is ignored.
    writeSongDatabase(songs, [&bytes](QByteArrayView piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

// With 100 bytes left after the count, 100 / 39 gives room for 2 records at most, so a count of 3
// is refused before anything is reserved.
bool decodeSongDatabase(QByteArrayView bytes, std::vector<std::unique_ptr<CSongRecord>>& out)
{
    SongArchiveReader in(bytes);
    std::uint32_t count = 0;
    if (!in.readU32(count))
        return false;
    // A damaged count must not make us reserve or loop for billions of records.
    if (count > static_cast<std::uint64_t>(in.remaining() / kMinRecordBytes))
        return false;
    // Collected apart from out, so a failure halfway leaves the caller's records as they were.
    std::vector<std::unique_ptr<CSongRecord>> songs;
    songs.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto song = std::make_unique<CSongRecord>();
        if (!song->Serialize(in))
            return false;
        songs.push_back(std::move(song));
    }
    if (!in.atEnd())
        return false;
    out = std::move(songs);
    return true;
}

QByteArray encodeDirectoryStatus(const QStringList& entries, QStringList* refused)
{
    QByteArray bytes;
    for (const QString& entry : entries) {
        const QByteArray line = pathBytes(entry);
        if (line.isEmpty() || line.contains('\n') || line.endsWith('\r')) {
            if (refused)
                refused->append(entry);
            continue;
        }
        bytes += line;
        bytes += '\n';
    }
    return bytes;
}

QStringList decodeDirectoryStatus(QByteArrayView bytes)
{
    QStringList entries;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            entries.append(pathFromBytes(line));
        // For "a\r\nb" start runs 0, 3, 5: the last line has no line feed, so end is the size, 4,
        // and start passes it.
        start = end + 1;
    }
    return entries;
}
