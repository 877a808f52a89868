#pragma once
// The play list (view 1010) without its widget: the queue of entries the main player
// plays from the top, as a table model with the columns "Play", "Len", "BPM", "Artist".
//
// The front entry (row 0) is always the next song: the transport reads it
// (FrontEntry, ResolvePlayListEntry) and deletes it (DeleteFront) once the song is
// loaded into a deck.  Songs come in from the library (InsertSong), from play list
// files, from files dropped from a file manager and from the random fill.
//
// User-interface thread only.  An entry inserted with its length pending (a library
// song, a path from a loaded list) has its file measured for the length: at once, or,
// once MeasureLengthsInBackground was called, on a worker, the column filled in later
// (SongLengthQueue.h).

#include "playlists/PlayListEntry.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>
#include <vector>

class Clock;
class CSongArray;
class CSongRecord;
class SongLengthQueue;

class PlayListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column : int { kPlayColumn = 0, kLenColumn = 1, kBpmColumn = 2, kArtistColumn = 3, kColumnCount = 4 };

    explicit PlayListModel(QObject* parent = nullptr);
    ~PlayListModel() override;

    // From now on the lengths of entries inserted with their length pending are measured
    // off this thread, in the order inserted, and filled in as they come (dataChanged
    // on the "Len" column).  Without it they are measured as the entries go in.
    void MeasureLengthsInBackground(Clock& clock);
    // A measured length for the entry at row (the queue's answer).
    void SetMeasuredLength(int row, const QString& lengthText);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Rows can be dragged; the main window runs the drag once the view reports its start.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The header texts and their widths in pixels (200, 80, 80, 80).
    static QString ColumnHeader(int column);
    static int ColumnWidth(int column);

    int GetCount() const { return int(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    const PlayListEntry& GetAt(int row) const { return m_entries[size_t(row)]; }
    const std::vector<PlayListEntry>& Entries() const { return m_entries; }

    // The next song: entry 0, or nullptr when the list is empty.
    const PlayListEntry* FrontEntry() const;
    // Deletes entry 0 (nothing when empty).
    void DeleteFront();

    // Inserts a library song at row (clamped to 0..GetCount()): text (the song's file
    // name unless another text is given), the song identifier as tag, the length from
    // analysing the file (empty when it cannot be analysed; pending until measured), BPM
    // and artist.
    void InsertSong(int row, const CSongRecord& song);
    void InsertSong(int row, const CSongRecord& song, const QString& text);
    // Inserts a prepared entry at row (clamped).
    void InsertEntry(int row, PlayListEntry entry);
    // Appends entries in one step (a loaded file).
    void AppendEntries(std::vector<PlayListEntry> entries);

    void RemoveAt(int row); // nothing outside the list
    void RemoveAll();

    // Moves the entry at from so that it stands just before the entry now at row to
    // (to == GetCount(): last).  Returns the row it ends at; dropping an entry onto
    // itself changes nothing.
    int MoveEntry(int from, int to);

    // The song files of the entries, in play order: a library entry's path, a full-path
    // entry's text.  Entries naming neither are left out.
    QStringList SongPaths() const;
    // The BPM column of every library entry again, as its song shows its tempo now (a
    // detected tempo arrived).  Entries whose song is gone keep their text.
    void RefreshTempos(const CSongArray& songs);

    // Files dropped from a file manager, in the order given: each song file (its name
    // ends with a song format's extension, any case: audio/SongFormats.h) is appended as a full-path entry with no other column;
    // other files are ignored.  Neither the library nor the files are looked at.
    // Returns the number of entries added.
    int AppendDroppedFiles(const QStringList& paths);

private:
    // Before insertion: measures what is pending unless the queue will.
    void MeasureNowUnlessQueued(PlayListEntry& entry) const;
    // After insertion of rows first..last: hands what is pending to the queue.
    void QueuePending(int first, int last);

    std::vector<PlayListEntry> m_entries;
    std::unique_ptr<SongLengthQueue> m_pLengths;
};

// The entry InsertSong makes for a library song, its length pending.
PlayListEntry libraryEntry(const CSongRecord& song, const QString& text);
// The entry a loaded list makes for a path that is not a library song, its length pending.
PlayListEntry loadedPathEntry(const QString& fullPath);
// The length column's text for the file at path; empty when it cannot be analysed.
QString lengthTextOf(const QString& path);
// The file-manager drop rule for one path.
bool isDroppableSongFile(const QString& path);
