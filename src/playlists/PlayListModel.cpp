/*
 * Keeps the play list's entries in a vector and reports every change to the attached views through
 * Qt's model signals. Entries come in singly or as a batch; a pending length is measured before
 * insertion when there is no queue, or requested from the queue once the rows exist. The queue's
 * answer returns through SetMeasuredLength, which fills the cell and signals it. Insertion,
 * removal and moving each change the vector only between the matching begin and end calls, which
 * keeps views and persistent indexes in step.
 */
#include "playlists/PlayListModel.h"

#include "audio/SongAnalyzer.h"
#include "audio/SongFormats.h"
#include "library/CSongArray.h"
#include "library/CSongRecord.h"
#include "playlists/SongLengthQueue.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <iterator>

PlayListEntry libraryEntry(const CSongRecord& song, const QString& text)
{
    return PlayListEntry { .text = text,
                           .tag = song.GetSongId(),
                           .bpm = song.TempoText(),
                           .artist = song.GetArtist(),
                           .path = song.GetFullPath(),
                           .lengthPending = true };
}

PlayListEntry loadedPathEntry(const QString& fullPath)
{
    return PlayListEntry { .text = fullPath, .tag = kTagLoadedPath, .lengthPending = true };
}

// Analyses the file before returning, so it takes as long as that does. The length queue is given
// this same function, so it must not touch the model.
QString lengthTextOf(const QString& path)
{
    const auto ms = analyzeSongLength(path);
    return ms ? songLengthText(*ms) : QString();
}

QStringList PlayListModel::SongPaths() const
{
    QStringList paths;
    paths.reserve(qsizetype(m_entries.size()));
    for (const PlayListEntry& e : m_entries) {
        if (!e.path.isEmpty())
            paths << e.path;
        else if (isFullPathText(e.text))
            paths << e.text;
    }
    return paths;
}

void PlayListModel::RefreshTempos(const CSongArray& songs)
{
    for (size_t row = 0; row < m_entries.size(); ++row) {
        PlayListEntry& e = m_entries[row];
        // The lookup goes by path and not by tag, because a rescan can give the tag's number to
        // another song.
        const CSongRecord* song = e.path.isEmpty() ? nullptr : songs.FindByPath(e.path);
        if (!song)
            continue;
        QString bpm = song->TempoText();
        // Only a changed text is stored and signalled, so a refresh without news causes no
        // repainting.
        if (bpm != e.bpm) {
            e.bpm = std::move(bpm);
            const QModelIndex cell = index(int(row), kBpmColumn);
            emit dataChanged(cell, cell, { Qt::DisplayRole });
        }
    }
}

bool isDroppableSongFile(const QString& path)
{
    // The name, not the whole path: a folder called "x.mp3" does not make its other files
    // songs, nor does "mix.mp3.part" become one.
    return isSongFileName(path);
}

PlayListModel::PlayListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Defined here because the header only declares SongLengthQueue, and unique_ptr needs the complete
// type to delete it.
PlayListModel::~PlayListModel() = default;

void PlayListModel::MeasureLengthsInBackground(Clock& clock)
{
    m_pLengths = std::make_unique<SongLengthQueue>(*this, clock, &lengthTextOf);
}

void PlayListModel::SetMeasuredLength(int row, const QString& lengthText)
{
    // Rows can be removed between request and answer, so a row outside the list is ignored.
    if (row < 0 || row >= GetCount())
        return;
    PlayListEntry& entry = m_entries[size_t(row)];
    entry.length = lengthText;
    // Cleared even when the text is empty: a file that cannot be analysed counts as measured.
    entry.lengthPending = false;
    const QModelIndex cell = index(row, kLenColumn);
    emit dataChanged(cell, cell, { Qt::DisplayRole });
}

// Works on an entry that is not in the list yet, so the length is there when views first read the
// row and no dataChanged is needed.
void PlayListModel::MeasureNowUnlessQueued(PlayListEntry& entry) const
{
    if (!entry.lengthPending || m_pLengths)
        return;
    entry.length = lengthTextOf(lengthSourcePath(entry));
    entry.lengthPending = false;
}

// Call this only after endInsertRows: index() gives an invalid index for a row the model does not
// have yet. Without a queue there is nothing left to do, as the lengths were measured before
// insertion.
void PlayListModel::QueuePending(int first, int last)
{
    if (!m_pLengths)
        return;
    for (int row = first; row <= last; ++row) {
        PlayListEntry& entry = m_entries[size_t(row)];
        if (!entry.lengthPending)
            continue;
        const QString path = lengthSourcePath(entry);
        if (path.isEmpty())
            entry.lengthPending = false; // nothing to measure: it stays without a length
        else
            m_pLengths->Request(index(row, kPlayColumn), path);
    }
}

int PlayListModel::rowCount(const QModelIndex& parent) const
{
    // Entries have no children, and a table model must report 0 for a valid parent.
    return parent.isValid() ? 0 : GetCount();
}

int PlayListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant PlayListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= GetCount())
        return {};
    const PlayListEntry& e = GetAt(index.row());
    switch (index.column()) {
    case kPlayColumn:
        return e.text;
    case kLenColumn:
        return e.length;
    case kBpmColumn:
        return e.bpm;
    case kArtistColumn:
        return e.artist;
    default:
        return {};
    }
}

QVariant PlayListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return ColumnHeader(section);
}

Qt::ItemFlags PlayListModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | (index.isValid() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

QString PlayListModel::ColumnHeader(int column)
{
    static const std::array<QString, kColumnCount> headers {
        QStringLiteral("Play"), QStringLiteral("Len"), QStringLiteral("BPM"), QStringLiteral("Artist"),
    };
    return column >= 0 && column < kColumnCount ? headers[size_t(column)] : QString();
}

int PlayListModel::ColumnWidth(int column)
{
    return column == kPlayColumn ? 200 : 80;
}

// The pointer leads into the vector, so inserting, removing or moving entries can invalidate it.
// Copy what is needed before calling DeleteFront.
const PlayListEntry* PlayListModel::FrontEntry() const
{
    return m_entries.empty() ? nullptr : &m_entries.front();
}

void PlayListModel::DeleteFront()
{
    RemoveAt(0);
}

void PlayListModel::InsertSong(int row, const CSongRecord& song)
{
    InsertSong(row, song, song.GetFileName());
}

void PlayListModel::InsertSong(int row, const CSongRecord& song, const QString& text)
{
    InsertEntry(row, libraryEntry(song, text));
}

void PlayListModel::InsertEntry(int row, PlayListEntry entry)
{
    // With three entries, row 10 becomes 3 (append) and row -1 becomes 0.
    row = std::clamp(row, 0, GetCount());
    // Measuring comes before beginInsertRows, so that no slow file access happens while the model
    // is between states.
    MeasureNowUnlessQueued(entry);
    beginInsertRows(QModelIndex(), row, row);
    m_entries.insert(m_entries.begin() + row, std::move(entry));
    endInsertRows();
    QueuePending(row, row);
}

void PlayListModel::AppendEntries(std::vector<PlayListEntry> entries)
{
    // An empty batch would give beginInsertRows a last row before its first, which Qt does not
    // allow.
    if (entries.empty())
        return;
    for (PlayListEntry& entry : entries)
        MeasureNowUnlessQueued(entry);
    const int first = GetCount();
    // Three entries added to a list of five take rows 5 to 7; the same range goes to QueuePending
    // below.
    beginInsertRows(QModelIndex(), first, first + int(entries.size()) - 1);
    std::move(entries.begin(), entries.end(), std::back_inserter(m_entries));
    endInsertRows();
    QueuePending(first, GetCount() - 1);
}

void PlayListModel::RemoveAt(int row)
{
    if (row < 0 || row >= GetCount())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_entries.erase(m_entries.begin() + row);
    endRemoveRows();
}

void PlayListModel::RemoveAll()
{
    if (m_entries.empty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

int PlayListModel::MoveEntry(int from, int to)
{
    if (from < 0 || from >= GetCount())
        return -1;
    to = std::clamp(to, 0, GetCount());
    // Onto itself, or just before the entry after it: the order stays as it is.
    if (to == from || to == from + 1)
        return from;
    // Qt wants the target in the numbering before the move, so to is passed as it is, without the
    // correction made below.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to);
    PlayListEntry moved = std::move(m_entries[size_t(from)]);
    m_entries.erase(m_entries.begin() + from);
    // Erasing shifts the later rows up by one. Moving A in A B C D from 0 to 3 leaves B C D, so A
    // goes in at 2, giving B C A D. Moving D from 3 to 1 needs no correction and gives A D B C.
    const int at = to > from ? to - 1 : to;
    m_entries.insert(m_entries.begin() + at, std::move(moved));
    endMoveRows();
    return at;
}

int PlayListModel::AppendDroppedFiles(const QStringList& paths)
{
    int added = 0;
    for (const QString& path : paths) {
        if (!isDroppableSongFile(path))
            continue;
        // Inserting at the current end keeps the given order. The members not listed keep their
        // defaults, so lengthPending is false and no length is measured for these entries.
        InsertEntry(GetCount(), PlayListEntry { path, kTagDroppedFile, {}, {}, {} });
        ++added;
    }
    return added;
}
