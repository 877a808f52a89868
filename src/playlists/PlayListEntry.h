#pragma once
// One entry of the play list (the queue the main player plays from the top).
//
// The text is either a library song's file name (the tag is then its song identifier)
// or the full path of a file that is not a library song.  The two are told apart by the
// text: one that contains "/" is a full path.  Columns 1 to 3 hold the texts the list
// shows; a full-path entry loaded from a file has only its length, a file dropped from
// a file manager has none.

#include <QString>

#include <cstdint>

// Tags of full-path entries; nobody reads them, they only tell where an entry came from.
constexpr std::int32_t kTagLoadedPath = -1;
constexpr std::int32_t kTagDroppedFile = -100;

struct PlayListEntry {
    QString text {};                   // column 0, "Play"
    std::int32_t tag = kTagLoadedPath; // song identifier of a library song
    QString length {};                 // column 1, "Len": "%02d:%02d"
    QString bpm {};                    // column 2, "BPM": the tempo as the library shows it
    QString artist {};                 // column 3, "Artist"
    // A library song's full path when the entry was made.  A full scan renumbers the
    // library, so an identifier may since name another song (or none): the entry then
    // still plays the file it named.  Empty for full-path entries.
    QString path {};
    // The length is still to be measured: empty until it is (PlayListModel).
    bool lengthPending = false;

    bool operator==(const PlayListEntry&) const = default;
};

// The full-path rule of entry texts.
inline bool isFullPathText(const QString& text)
{
    return text.contains(QLatin1Char('/'));
}

// The file an entry's length is measured from: a library song's path when it was
// queued, a full-path entry's text; empty when neither is known.
inline QString lengthSourcePath(const PlayListEntry& entry)
{
    if (!entry.path.isEmpty())
        return entry.path;
    return isFullPathText(entry.text) ? entry.text : QString();
}
