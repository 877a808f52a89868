#pragma once
// List view 1012: the played list.  A table view over PlayedListModel, newest first,
// several rows selectable.
//   right click          -> menu 308: "List" > "Save...", "Clear" (greyed while no row is
//                           selected; both act on the whole list), then "&Print"
//   Enter, double click  -> the selected rows go back to the end of the play list
// Printing belongs to the main window: the view reports printRequested.

#include <QList>
#include <QTableView>

class PlayedListCommands;
class PlayedListModel;

class CPlayedListCtrl final : public QTableView {
    Q_OBJECT
public:
    CPlayedListCtrl(PlayedListModel& model, PlayedListCommands& commands, QWidget* parent = nullptr);

    PlayedListModel& playedModel() const { return m_model; }
    // Selected rows, ascending.
    QList<int> SelectedRows() const;

signals:
    void printRequested();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    PlayedListModel& m_model;
    PlayedListCommands& m_commands;
};
