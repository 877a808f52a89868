#include "playlists/PlayedHistoryFile.h"

#include "library/SongText.h"
#include "platform/BinaryIO.h"

#include <algorithm>

namespace {

// The smallest record: four empty strings (one byte each) and two integers.
constexpr qsizetype kMinRecordBytes = 4 + 2 * 4;
// The trailer of full paths after the records.
constexpr char kPathTrailer[] = "PATH";
constexpr qsizetype kPathTrailerSize = 4;

// The texts other than the name are ASCII (digits, "/", ":", "AM"); Latin-1 keeps
// whatever an older file holds byte for byte.
QString plainText(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes);
}

bool readRecord(BinaryReader& in, CPlayedRecord& record)
{
    QByteArrayView name, length, date, time;
    std::int32_t bpm = 0, songId = 0;
    if (!in.readCountedStringView(name) || !in.readCountedStringView(length) || !in.readI32(bpm)
        || !in.readCountedStringView(date) || !in.readCountedStringView(time) || !in.readI32(songId))
        return false;
    record = CPlayedRecord { bpm, songId, plainText(length), plainText(date), plainText(time), pathFromBytes(name), {} };
    return true;
}

// The full paths after the records; false (and no path set) unless the rest of the
// bytes is exactly one trailer for these records.
bool readPathTrailer(BinaryReader& in, std::vector<CPlayedRecord>& records)
{
    QByteArray magic;
    std::uint32_t count = 0;
    if (!in.readBytes(kPathTrailerSize, magic) || magic != QByteArrayView(kPathTrailer, kPathTrailerSize)
        || !in.readU32(count) || count != records.size())
        return false;
    std::vector<QString> paths;
    paths.reserve(records.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        QByteArrayView path;
        if (!in.readCountedStringView(path))
            return false;
        paths.push_back(pathFromBytes(path));
    }
    if (!in.atEnd())
        return false;
    for (size_t i = 0; i < records.size(); ++i)
        records[i].path = std::move(paths[i]);
    return true;
}

} // namespace

QByteArray encodePlayedHistory(const std::vector<CPlayedRecord>& records)
{
    QByteArray bytes;
    BinaryWriter out(bytes);
    out.writeU32(static_cast<std::uint32_t>(records.size()));
    for (const CPlayedRecord& r : records) {
        out.writeCountedString(pathBytes(r.name));
        out.writeCountedString(r.length.toLatin1());
        out.writeI32(r.bpm);
        out.writeCountedString(r.date.toLatin1());
        out.writeCountedString(r.time.toLatin1());
        out.writeI32(r.songId);
    }
    if (std::any_of(records.begin(), records.end(), [](const CPlayedRecord& r) { return !r.path.isEmpty(); })) {
        out.writeBytes(QByteArrayView(kPathTrailer, kPathTrailerSize));
        out.writeU32(static_cast<std::uint32_t>(records.size()));
        for (const CPlayedRecord& r : records)
            out.writeCountedString(pathBytes(r.path));
    }
    return bytes;
}

DecodedPlayedHistory decodePlayedHistory(QByteArrayView bytes)
{
    DecodedPlayedHistory result;
    if (bytes.isEmpty())
        return result;
    BinaryReader in(bytes);
    std::uint32_t count = 0;
    if (!in.readU32(count)) {
        result.damaged = true;
        return result;
    }
    // A damaged count must not make us reserve for billions of records; the records
    // that are there are still read.
    const auto fits = static_cast<std::uint64_t>(in.remaining() / kMinRecordBytes);
    if (count > fits)
        result.damaged = true;
    result.records.reserve(static_cast<size_t>(std::min<std::uint64_t>(count, fits)));
    for (std::uint32_t i = 0; i < count; ++i) {
        CPlayedRecord record;
        if (!readRecord(in, record)) {
            result.damaged = true;
            return result;
        }
        result.records.push_back(std::move(record));
    }
    if (!in.atEnd() && !readPathTrailer(in, result.records))
        result.damaged = true;
    return result;
}

QString playedDateText(const QDate& date)
{
    return QStringLiteral("%1/%2/%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString playedTimeText(const QTime& time)
{
    const int hour = time.hour();
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(shown)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}
