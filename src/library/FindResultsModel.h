#pragma once
// The find dialog's results (list 1013) without the widget: private copies of the songs
// the last search found, in library order, as a table model with the columns "Song",
// "Artist", "Genre", "BPM" and "Album".  The copies are the model's; a new search
// deletes them first.
//
// A keystroke can find all of 100,000 songs, and copying them all would be a pause the
// DJ sees: a result is copied when its row is first shown or queued.  Until then the
// model holds the library's record, and keeps it alive (CSongArray::KeepRecords): a scan
// that replaces the library while the dialog is open takes the records out of the
// library but not away from the results, so every row, shown or not, keeps its song as
// it was when the search ran.
//
// User-interface thread only.

#include "library/SongFind.h"

#include <QAbstractTableModel>

#include <memory>
#include <unordered_map>
#include <vector>

class CSongArray;

class FindResultsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FindResultsModel(const CSongArray& songs, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Replaces the results by the songs whose field of this type holds text.
    void Search(const QString& text, FindType type, FindMode mode);
    // Deletes every result.
    void Clear();
    // Empties the list but keeps the results until the next search (a change of the
    // search mode).
    void HideRows();

    // The rows shown.
    int GetCount() const { return m_nRows; }
    // The private copy of a result; nullptr outside 0..GetCount()-1.
    const CSongRecord* ResultAt(int row) const;
    const QString& SearchText() const { return m_strSearchText; }

private:
    const CSongArray& m_songs;
    FindFieldIndex m_index;                  // the last type searched
    std::shared_ptr<const void> m_kept;      // the records found in, kept alive
    std::vector<const CSongRecord*> m_found; // in library order
    // Their copies by row, made when first needed: a keystroke that finds 100,000 songs
    // touches only the rows shown.
    mutable std::unordered_map<int, std::unique_ptr<CSongRecord>> m_results;
    QString m_strSearchText;
    int m_nRows = 0;
};
