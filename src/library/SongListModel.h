#pragma once
// The library list (view 1008) without its widget: a table model over the active array,
// which is the whole library (m_arrSongs, "ALL SONGS") or the songs of one directory
// (m_arrView).  Row r is element r of the active array; the model stores no rows of its
// own, so a library of any size costs no list memory and every cell is read from the
// record when the view paints it.
//
// It also owns what the list does with the songs: the directory filter, the header-click
// sort with its direction flag, the column that typing searches, the type-ahead find and
// the selection change (tag editor, headphone player).
//
// m_arrView points into the library: whenever the library's records are replaced (a
// scan, a database load), ApplyDirectoryFilter must run before control returns to the
// event loop, so that no paint reads a record that is gone.
//
// User-interface thread only.

#include "library/SongListSort.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class CSongArray;
class CSongRecord;
class CTagEditor;
class MessageService;

// What the library list needs from the headphone player, set by the main window.
struct HeadphoneHooks {
    // True while the headphone player plays; a selected song is then not loaded there.
    std::function<bool()> isPlaying;
    // Loads the song: the entry text (the list's "Song" cell) and the song identifier.
    std::function<void(const QString& text, std::int32_t songId)> load;
};

// One of the picture buttons above the list that put a column in front.
struct ColumnOrderButton {
    int controlId;
    std::array<int, kSongListColumnCount> displayOrder; // logical columns, left to right
    int findColumn;                                     // the column typing searches
};

// The buttons "Song" 1024, "Album" 1023, "Genre" 1022, "Artist" 1021 and "Bpm" 1019.
const std::array<ColumnOrderButton, kSongListColumnCount>& columnOrderButtons();
std::optional<ColumnOrderButton> columnOrderButton(int controlId);

class SongListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // True in the BPM cell of a song whose tempo comes from the analysis, not from the
    // DJ: the view shows it in a quieter colour.
    static constexpr int TempoDetectedRole = Qt::UserRole + 1;

    SongListModel(CSongArray& songs, CTagEditor& tagEditor, MessageService& messages, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Rows can be dragged; the main window runs the drag once the view reports its start.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The header texts "Song", "Album", "Genre", "Artist", "BPM" and their widths in pixels.
    static QString ColumnHeader(int column);
    static int ColumnWidth(int column);

    // The active array.
    std::span<CSongRecord* const> ActiveSongs() const;
    qsizetype GetCount() const { return qsizetype(ActiveSongs().size()); }
    // nullptr outside 0..GetCount()-1.
    CSongRecord* RecordAt(qsizetype row) const;
    // The text the list shows: file name, album, genre name, artist, and the tempo (a
    // given BPM as "%d", a detected one with two decimals, CSongRecord::TempoText).
    QString CellText(qsizetype row, int column) const;
    static QString CellText(const CSongRecord& song, int column);

    // Rebuilds the view from the directory list's selected entry: "ALL SONGS" shows the
    // library; a directory shows, in library order, the songs whose directory equals it
    // exactly (case counts).  With no entry selected (a null string) the list shows the
    // whole library, as "ALL SONGS" would.
    void ApplyDirectoryFilter(const QString& selectedEntry);
    bool IsAllSongs() const { return m_bAllSongs; }

    // Header click: sorts the active array by the column (ascending when the direction
    // flag is on), then flips the flag, whichever column was clicked.  Sorting the whole
    // library also changes the order in which the database is saved; sorting a directory
    // view leaves the library's order alone.  Identifiers never change.
    void SortLibrary(int column);
    // On: the next header click sorts ascending.
    bool NextSortAscending() const { return m_bSortAscending; }

    // The column typing searches (0..4); the column-order buttons set it.
    int FindColumn() const { return m_nFindColumn; }
    void SetFindColumn(int column);

    // Type-ahead find: the first row from startRow on whose text in the find column
    // begins with typed, ignoring case; row 0 when none does.  The search does not wrap.
    int FindItem(const QString& typed, int startRow) const;

    // Selection change: the tag editor saves its pending edits for the song it shows,
    // then shows the song of firstSelectedRow; an idle headphone player loads it.
    void OnSelectionChanged(qsizetype firstSelectedRow);
    void SetHeadphoneHooks(HeadphoneHooks hooks) { m_headphone = std::move(hooks); }

    // Every cell may show other text now (a tag was written, a record changed).
    void RefreshRows();

signals:
    // The tag editor shows another song: the main window puts its fields into the edits.
    void tagEditorLoaded();

private:
    CSongArray& m_arrSongs;
    CTagEditor& m_tagEditor;
    MessageService& m_messages;
    HeadphoneHooks m_headphone;

    std::vector<CSongRecord*> m_arrView; // the selected directory's songs; owns nothing
    bool m_bAllSongs = true;
    int m_nFindColumn = kSongColumn;
    bool m_bSortAscending = true;
};
