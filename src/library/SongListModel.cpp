/*
 * Presents a list of song records as a five-column Qt table and lets callers filter, sort and
 * search it. ActiveSongs picks either the whole library or the filtered pointer list, and the row
 * count, cell texts, find and selection all go through it, so they agree on what a row number
 * means. Filtering resets the model, while sorting and record changes only announce new cell
 * contents. Selecting a row saves pending tag edits, loads the new song into the tag editor and
 * may hand it to the headphone player.
 */
#include "library/SongListModel.h"

#include "library/CSongArray.h"
#include "library/CSongRecord.h"
#include "library/CTagEditor.h"
#include "library/DirectoryList.h"

const std::array<ColumnOrderButton, kSongListColumnCount>& columnOrderButtons()
{
    // Each order moves one column to the front and leaves the rest in their usual sequence: 1021
    // gives Artist, Song, Album, Genre, BPM.
    static const std::array<ColumnOrderButton, kSongListColumnCount> buttons { {
        { 1024, { 0, 1, 2, 3, 4 }, kSongColumn },
        { 1023, { 1, 0, 2, 3, 4 }, kAlbumColumn },
        { 1022, { 2, 0, 1, 3, 4 }, kGenreColumn },
        { 1021, { 3, 0, 1, 2, 4 }, kArtistColumn },
        { 1019, { 4, 0, 1, 2, 3 }, kBpmColumn },
    } };
    return buttons;
}

std::optional<ColumnOrderButton> columnOrderButton(int controlId)
{
    for (const ColumnOrderButton& b : columnOrderButtons())
        if (b.controlId == controlId)
            return b;
    return std::nullopt;
}

SongListModel::SongListModel(CSongArray& songs, CTagEditor& tagEditor, MessageService& messages, QObject* parent)
    : QAbstractTableModel(parent)
    , m_arrSongs(songs)
    , m_tagEditor(tagEditor)
    , m_messages(messages)
{
}

int SongListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(GetCount());
}

int SongListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kSongListColumnCount;
}

QVariant SongListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return CellText(index.row(), index.column());
    if (role == TempoDetectedRole) {
        const CSongRecord* song = RecordAt(index.row());
        // Other columns answer false, not an empty variant; the null check must come before the
        // record is asked.
        return index.column() == kBpmColumn && song && song->IsTempoDetected();
    }
    return {};
}

QVariant SongListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return ColumnHeader(section);
}

Qt::ItemFlags SongListModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | (index.isValid() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

QString SongListModel::ColumnHeader(int column)
{
    static const std::array<QString, kSongListColumnCount> headers {
        QStringLiteral("Song"), QStringLiteral("Album"), QStringLiteral("Genre"), QStringLiteral("Artist"),
        QStringLiteral("BPM"),
    };
    return column >= 0 && column < kSongListColumnCount ? headers[size_t(column)] : QString();
}

int SongListModel::ColumnWidth(int column)
{
    return column == kSongColumn ? 200 : 80;
}

std::span<CSongRecord* const> SongListModel::ActiveSongs() const
{
    // The span borrows the array's storage, so fetch it again after a filter or library change
    // instead of keeping it.
    if (m_bAllSongs)
        return std::span<CSongRecord* const>(m_arrSongs.begin(), m_arrSongs.end());
    return std::span<CSongRecord* const>(m_arrView);
}

CSongRecord* SongListModel::RecordAt(qsizetype row) const
{
    const auto songs = ActiveSongs();
    // The sign is tested before the cast, since -1 as size_t would become a huge index.
    return row >= 0 && size_t(row) < songs.size() ? songs[size_t(row)] : nullptr;
}

QString SongListModel::CellText(qsizetype row, int column) const
{
    const CSongRecord* song = RecordAt(row);
    return song ? CellText(*song, column) : QString();
}

QString SongListModel::CellText(const CSongRecord& song, int column)
{
    switch (column) {
    case kSongColumn:
        return song.GetFileName();
    case kAlbumColumn:
        return song.GetAlbum();
    case kGenreColumn:
        return song.GetGenre();
    case kArtistColumn:
        return song.GetArtist();
    case kBpmColumn:
        return song.TempoText();
    default:
        return QString();
    }
}

void SongListModel::ApplyDirectoryFilter(const QString& selectedEntry)
{
    // Row count and record lookup depend on both m_arrView and m_bAllSongs, so both change inside
    // the reset.
    beginResetModel();
    m_arrView.clear();
    m_bAllSongs = selectedEntry.isNull() || selectedEntry == allSongsEntry();
    if (!m_bAllSongs) {
        for (CSongRecord* song : m_arrSongs)
            if (song->GetDirectory() == selectedEntry)
                m_arrView.push_back(song);
    }
    endResetModel();
}

void SongListModel::SortLibrary(int column)
{
    // An invalid column sorts nothing, yet the direction still flips below.
    if (column >= 0 && column < kSongListColumnCount) {
        if (m_bAllSongs)
            m_arrSongs.Rearrange([&](std::span<CSongRecord*> songs) { sortSongs(songs, column, m_bSortAscending); });
        else
            sortSongs(m_arrView, column, m_bSortAscending);
    }
    m_bSortAscending = !m_bSortAscending;
    // Rows are reported as changed, not moved, so a selection stays on its row number and not on
    // its song.
    RefreshRows();
}

void SongListModel::SetFindColumn(int column)
{
    if (column >= 0 && column < kSongListColumnCount)
        m_nFindColumn = column;
    RefreshRows();
}

int SongListModel::FindItem(const QString& typed, int startRow) const
{
    const QString wanted = typed.toLower();
    const auto songs = ActiveSongs();
    // A negative start becomes 0 before the cast; a start past the end skips the loop and gives 0.
    for (size_t row = size_t(std::max(startRow, 0)); row < songs.size(); ++row)
        if (CellText(*songs[row], m_nFindColumn).toLower().startsWith(wanted))
            return int(row);
    return 0;
}

void SongListModel::OnSelectionChanged(qsizetype firstSelectedRow)
{
    const CSongRecord* song = RecordAt(firstSelectedRow);
    // Without a song at that row, pending edits stay in the editor unsaved.
    if (!song)
        return;
    // Saving comes before LoadTagEditor, which puts another song in the editor; an id of -1 skips
    // it.
    if (m_tagEditor.m_nEditSongId != -1 && m_tagEditor.m_bEditChanged) {
        // The edit may have changed what any row shows (the same song can be in view).
        if (m_tagEditor.SaveTagEditor(m_arrSongs, m_messages))
            RefreshRows();
    }
    m_tagEditor.LoadTagEditor(*song);
    emit tagEditorLoaded();
    // An unset isPlaying hook counts as idle.
    const bool headphoneBusy = m_headphone.isPlaying && m_headphone.isPlaying();
    if (!headphoneBusy && m_headphone.load)
        m_headphone.load(CellText(*song, kSongColumn), song->GetSongId());
}

void SongListModel::RefreshRows()
{
    // An empty list has no last row to name; with 3 songs the range runs from (0,0) to (2,4).
    if (GetCount() > 0)
        emit dataChanged(index(0, 0), index(int(GetCount()) - 1, kSongListColumnCount - 1),
                         { Qt::DisplayRole, TempoDetectedRole });
}
