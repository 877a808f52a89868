#pragma once
// Which file a play list entry plays.  The transport calls this for the front entry;
// saving a play list calls it for every entry.

#include "playlists/PlayListEntry.h"

#include <QString>

#include <cstdint>

class CSongArray;
class CSongRecord;

struct ResolvedEntry {
    QString path;                      // the file to play
    std::int32_t startPositionMs = 0;  // where the main player starts it; 0 from the beginning
    const CSongRecord* song = nullptr; // the library song, nullptr for a full-path entry
};

// A text that contains "/" is the path itself.  Otherwise the library song whose
// identifier is the tag gives its directory followed by its file name, and its start
// position; when the entry remembers a path that this song no longer has (a scan has
// renumbered the library since), the song at that path does, or else the path itself.
// Without any of these the text itself is taken as the path (opening it will fail, and
// the player says so).
ResolvedEntry ResolvePlayListEntry(const PlayListEntry& entry, const CSongArray& songs);
