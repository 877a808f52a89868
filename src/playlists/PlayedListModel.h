#pragma once
// The played list (view 1012) without its widget: every song the main player started,
// newest first, as a table model with the columns "Played", "Date", "Time", "Len" and
// "BPM".  The model holds the records; the view reads them row by row.
//
// User-interface thread only.

#include "playlists/PlayedRecord.h"

#include <QAbstractTableModel>
#include <QDateTime>

#include <vector>

class CSongRecord;

class PlayedListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column : int { kPlayedColumn = 0, kDateColumn, kTimeColumn, kLenColumn, kBpmColumn, kColumnCount };

    explicit PlayedListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The header texts and their widths in pixels (225, 80, 80, 80, 80).
    static QString ColumnHeader(int column);
    static int ColumnWidth(int column);
    // The text a cell shows; the BPM as "%d".
    static QString CellText(const CPlayedRecord& record, int column);

    int GetCount() const { return int(m_records.size()); }
    const CPlayedRecord& GetAt(int row) const { return m_records[size_t(row)]; }
    const std::vector<CPlayedRecord>& Records() const { return m_records; }

    // A song started at now: the record goes to the top.  song is the library song, or
    // null for a file that is not in the library, whose full path is then the name.
    // lengthText is the play list entry's "Len" text.
    void LogPlayed(const CSongRecord* song, const QString& fullPath, const QString& lengthText, const QDateTime& now);
    void InsertAtTop(CPlayedRecord record);

    // Replaces every record (the history file at start-up).
    void SetRecords(std::vector<CPlayedRecord> records);
    void RemoveAll();

signals:
    // A song was logged (not emitted by SetRecords or RemoveAll).
    void logged();

private:
    std::vector<CPlayedRecord> m_records; // index 0 the most recent
};

// The record a song started at now makes.
CPlayedRecord makePlayedRecord(const CSongRecord* song, const QString& fullPath, const QString& lengthText,
                               const QDateTime& now);
