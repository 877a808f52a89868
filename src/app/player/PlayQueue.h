#pragma once
// What the main player needs of the play list: the queue's front entry, taking it off,
// and the random fill.  The play list model implements it.

#include <QString>

struct QueueEntry {
    QString text; // a library song's file name, or a full path (a text containing "/")
    int tag = -1; // the library song's identifier for a file-name entry
    QString path; // a file-name entry's full path when it was queued (may be empty)
};

class PlayQueue {
public:
    virtual ~PlayQueue() = default;
    // True when entry 0 has no text.
    virtual bool IsEmpty() const = 0;
    virtual QueueEntry Front() const = 0;
    virtual void RemoveFront() = 0;
    // Puts a random library song at the front when the list is empty and the option is
    // on (or force is set); avoids the song playing now (by file name) when it can.
    virtual void RandomFill(bool force, const QString& nowPlayingName) = 0;
};
