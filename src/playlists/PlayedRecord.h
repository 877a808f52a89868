#pragma once
// One song the main player started, as the played list shows and keeps it.
//
// The name is a library song's file name, or the full path of a file that is not in the
// library (the same rule as play list entries: a name containing "/" is a full path).
// For a library song the record also keeps the full path it was played from, so that a
// saved played list still names the file once the song has left the library.

#include <QString>

#include <cstdint>

struct CPlayedRecord {
    std::int32_t bpm = 0;     // the song's BPM; 0 for a song that is not in the library
    std::int32_t songId = -1; // the library song's identifier; not read for a full path
    QString length;           // "%02d:%02d", the play list entry's "Len" text
    QString date;             // "MM/DD/YYYY"
    QString time;             // "h:MM:SS AM" (12-hour clock)
    QString name;
    QString path;             // a library song's full path when played; empty when unknown or when name is the path

    bool operator==(const CPlayedRecord&) const = default;
};
