#pragma once
// The played list's history file "PlayedList.txt" in the data folder, as bytes.  The name
// ends in "txt" but the content is binary, all integers little-endian:
//
//   u32 count N, then N records, newest first, each:
//     counted string name     (the file system's bytes)
//     counted string length
//     i32 BPM
//     counted string date
//     counted string time
//     i32 song identifier
//   then, when any record keeps the full path a library song was played from, a trailer:
//     the 4 bytes "PATH", u32 count (N again), N counted strings: each record's full
//     path, in record order, empty where none is kept
//
// Readers that stop after the N records see the file they always saw.  Counted strings as in platform/BinaryIO.h.  Also the start and close texts of a
// record: the date and the 12-hour time at which the song started.

#include "playlists/PlayedRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QTime>

#include <vector>

inline const QString& playedHistoryFileName()
{
    static const QString name = QStringLiteral("PlayedList.txt");
    return name;
}

QByteArray encodePlayedHistory(const std::vector<CPlayedRecord>& records);

struct DecodedPlayedHistory {
    // The records read whole, in file order.  A damaged file keeps the ones before the
    // damage (the newest), so a cut-short file loses as little as it can.
    std::vector<CPlayedRecord> records;
    // Cut short, a count larger than the bytes can hold, or bytes after the last record.
    bool damaged = false;
};
// An empty input is an empty history, not a damaged one.
DecodedPlayedHistory decodePlayedHistory(QByteArrayView bytes);

// "03/07/2002": two-digit month and day, four-digit year.
QString playedDateText(const QDate& date);
// "9:05:03 PM": the hour on the 12-hour clock without a leading zero (0 is 12), two-digit
// minutes and seconds, then " AM" for hours 0 to 11 or " PM" for 12 to 23.
QString playedTimeText(const QTime& time);
