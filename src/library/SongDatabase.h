#pragma once
// The two library files in the data folder, as bytes.
//
// Song database "spinhallmp3database.shd": the record count n (32-bit little-endian),
// then n records (CSongRecord::Serialize).  No header, no checksum; the file ends right
// after the last record.
//
// Directory status "DirStatus.dat": one entry of the directory list per line, each ended
// by a single line feed; 8-bit text (directories as the file system's bytes).

#include "library/CSongRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CSongArray;

inline const QString& songDatabaseFileName()
{
    static const QString name = QStringLiteral("spinhallmp3database.shd");
    return name;
}

inline const QString& directoryStatusFileName()
{
    static const QString name = QStringLiteral("DirStatus.dat");
    return name;
}

QByteArray encodeSongDatabase(const CSongArray& songs);
// The same bytes handed to sink in pieces; false when the sink refused one.
bool writeSongDatabase(const CSongArray& songs, const std::function<bool(QByteArrayView)>& sink);
// False when the bytes are not a whole database: cut short, a count larger than the
// bytes can hold, or bytes left over after the last record.  out is filled only on
// success.
bool decodeSongDatabase(QByteArrayView bytes, std::vector<std::unique_ptr<CSongRecord>>& out);

// An entry that would not read back as itself (a line feed in it, a carriage return at
// its end, or no text) is left out, and added to refused when given.
QByteArray encodeDirectoryStatus(const QStringList& entries, QStringList* refused = nullptr);
// Splits at line feeds, drops a carriage return before a line feed, skips empty lines;
// a last line without its line feed still counts.
QStringList decodeDirectoryStatus(QByteArrayView bytes);
