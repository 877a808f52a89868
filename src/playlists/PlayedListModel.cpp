/*
 * Holds the played records in one vector and shows them as a read-only table, one row per record.
 * A started song is turned into a record with its date and time already formatted as text, and
 * goes in at row 0. Each change to the vector sits between Qt's begin and end calls, which keeps
 * attached views in step. Only the insertion emits logged(); replacing or emptying the list does
 * not.
 */
#include "playlists/PlayedListModel.h"

#include "library/CSongRecord.h"
#include "playlists/PlayedHistoryFile.h"

#include <array>

CPlayedRecord makePlayedRecord(const CSongRecord* song, const QString& fullPath, const QString& lengthText,
                               const QDateTime& now)
{
    CPlayedRecord record;
    record.length = lengthText;
    record.date = playedDateText(now.date());
    record.time = playedTimeText(now.time());
    if (song) {
        record.name = song->GetFileName();
        record.bpm = song->GetWholeTempo();
        record.songId = song->GetSongId();
        record.path = fullPath;
    } else {
        // The other fields keep their defaults: BPM 0, identifier -1 and an empty path, since the
        // name already is the path.
        record.name = fullPath;
    }
    return record;
}

PlayedListModel::PlayedListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int PlayedListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells in a table have no child rows.
    return parent.isValid() ? 0 : GetCount();
}

int PlayedListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant PlayedListModel::data(const QModelIndex& index, int role) const
{
    // GetAt does not check its index, so the row is tested here; an unknown column gets an empty
    // value from CellText.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= GetCount())
        return {};
    return CellText(GetAt(index.row()), index.column());
}

QVariant PlayedListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return ColumnHeader(section);
}

Qt::ItemFlags PlayedListModel::flags(const QModelIndex& index) const
{
    // Valid cells can be dragged, which lets played songs be dropped on the play list.
    return QAbstractTableModel::flags(index) | (index.isValid() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

QString PlayedListModel::ColumnHeader(int column)
{
    // Built once, on the first call, and shared by later ones.
    static const std::array<QString, kColumnCount> headers {
        QStringLiteral("Played"), QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Len"),
        QStringLiteral("BPM"),
    };
    return column >= 0 && column < kColumnCount ? headers[size_t(column)] : QString();
}

int PlayedListModel::ColumnWidth(int column)
{
    return column == kPlayedColumn ? 225 : 80;
}

QString PlayedListModel::CellText(const CPlayedRecord& record, int column)
{
    switch (column) {
    case kPlayedColumn:
        return record.name;
    case kDateColumn:
        return record.date;
    case kTimeColumn:
        return record.time;
    case kLenColumn:
        return record.length;
    case kBpmColumn:
        return QString::number(record.bpm);
    default:
        return {};
    }
}

void PlayedListModel::LogPlayed(const CSongRecord* song, const QString& fullPath, const QString& lengthText,
                                const QDateTime& now)
{
    InsertAtTop(makePlayedRecord(song, fullPath, lengthText, now));
}

void PlayedListModel::InsertAtTop(CPlayedRecord record)
{
    beginInsertRows(QModelIndex(), 0, 0);
    // Every earlier record moves down one row, so row numbers and references from GetAt taken
    // before this no longer hold.
    m_records.insert(m_records.begin(), std::move(record));
    endInsertRows();
    // Emitted after endInsertRows(), so a receiver already finds the new record at row 0.
    emit logged();
}

void PlayedListModel::SetRecords(std::vector<CPlayedRecord> records)
{
    beginResetModel();
    m_records = std::move(records);
    endResetModel();
}

void PlayedListModel::RemoveAll()
{
    beginResetModel();
    m_records.clear();
    endResetModel();
}
