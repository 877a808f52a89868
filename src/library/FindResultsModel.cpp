/*
 * Runs searches over the library and serves the matches as table rows. A search fills m_found with
 * pointers to library records, and ResultAt() turns one into a private copy when its row is first
 * asked for. m_nRows alone decides how many rows are visible, so rows can be hidden while the
 * results remain. Each change of the row count sits between beginResetModel() and endResetModel(),
 * which attached views rely on.
 */
#include "library/FindResultsModel.h"

#include "library/CSongArray.h"

FindResultsModel::FindResultsModel(const CSongArray& songs, QObject* parent)
    : QAbstractTableModel(parent)
    , m_songs(songs)
{
}

int FindResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetCount();
}

int FindResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kFindColumnCount;
}

QVariant FindResultsModel::data(const QModelIndex& index, int role) const
{
    const CSongRecord* song = role == Qt::DisplayRole && index.isValid() ? ResultAt(index.row()) : nullptr;
    return song ? QVariant(findCellText(*song, index.column())) : QVariant();
}

QVariant FindResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return findColumnHeader(section);
}

void FindResultsModel::Search(const QString& text, FindType type, FindMode mode)
{
    beginResetModel();
    m_results.clear();
    m_strSearchText = text;
    // Held before the search, because m_found keeps bare pointers that are followed later, when
    // rows are copied.
    m_kept = m_songs.KeepRecords();
    if (text.isEmpty()) {
        m_found.clear();
    } else {
        // The index is rebuilt only when it no longer fits the library or the field type, so
        // further keystrokes in one search reuse it.
        if (!m_index.fits(m_songs, type))
            m_index.build(m_songs, type);
        m_index.find(text, mode, m_found);
    }
    m_nRows = int(m_found.size());
    endResetModel();
}

void FindResultsModel::Clear()
{
    beginResetModel();
    m_found.clear();
    m_results.clear();
    m_kept.reset();
    m_nRows = 0;
    endResetModel();
}

void FindResultsModel::HideRows()
{
    beginResetModel();
    m_nRows = 0;
    endResetModel();
}

const CSongRecord* FindResultsModel::ResultAt(int row) const
{
    if (row < 0 || row >= GetCount())
        return nullptr;
    // A first request inserts an empty slot, which is filled below; later requests return the same
    // copy.
    std::unique_ptr<CSongRecord>& copy = m_results[row];
    if (!copy)
        copy = findResultCopy(*m_found[size_t(row)]);
    return copy.get();
}
