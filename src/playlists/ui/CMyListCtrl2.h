#pragma once
// List view 1010: the play list.  A table view over PlayListModel with single selection
// and grid lines.  A right click opens menu 178 (remove, clear, load, save; the actions
// are PlayListCommands); MP3 files dropped from a file manager are appended, and so are
// the songs of dropped M3U and PLS play lists; dragging an
// entry reports beginDrag and the main window runs the drag itself, marking the row
// under the mouse with SetDropHighlightRow.

#include <QTableView>

class PlayListCommands;
class PlayListModel;

class CMyListCtrl2 final : public QTableView {
    Q_OBJECT
public:
    CMyListCtrl2(PlayListModel& model, PlayListCommands& commands, QWidget* parent = nullptr);

    PlayListModel& playListModel() const { return m_model; }

    // The selected entry, or -1.
    int SelectedRow() const;

    // The drop highlight of a drag over the list: an outline around the row; -1 for none.
    void SetDropHighlightRow(int row);
    int DropHighlightRow() const { return m_nDropRow; }

signals:
    // The user started dragging the entry at row.
    void beginDrag(int row);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    PlayListModel& m_model;
    PlayListCommands& m_commands;
    int m_nDropRow = -1;
};
