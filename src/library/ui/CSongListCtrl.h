#pragma once
// List view 1008: the library list.  A table view over SongListModel; the model holds
// the logic, this class turns the user's clicks and keys into it:
//   header click         -> SongListModel::SortLibrary (no Qt sort indicator)
//   typing letters       -> type-ahead find in the model's find column
//   selection change     -> SongListModel::OnSelectionChanged (tag editor, headphone)
//   double click, Enter  -> queueRequested (the main window appends the rows to the play list)
//   dragging a selection -> beginDrag (the main window runs the drag itself)
// Several rows may be selected; the selection stays lit when the list loses the focus.

#include <QList>
#include <QTableView>

#include "library/TypeAhead.h"

class Clock;
class SongListModel;

class CSongListCtrl final : public QTableView {
    Q_OBJECT
public:
    // clock times the pause that ends a type-ahead word.
    CSongListCtrl(SongListModel& model, Clock& clock, QWidget* parent = nullptr);

    SongListModel& songModel() const { return m_model; }

    // A column-order button (1024, 1023, 1022, 1021, 1019): puts its column in front and
    // makes typing search it.  False for another id.
    bool ApplyColumnOrder(int controlId);

    // Selected rows, ascending; the first of them or -1.
    QList<int> SelectedRows() const;
    int FirstSelectedRow() const;

    void keyboardSearch(const QString& search) override;

signals:
    // Rows of the list to append to the play list, in this order.
    void queueRequested(const QList<int>& rows);
    // The user started dragging the selected songs.
    void beginDrag();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void selectionOrFocusChanged();

    SongListModel& m_model;
    Clock& m_clock;
    TypeAheadBuffer m_typeAhead;
    int m_nNotifiedRow = -1; // the selected, focused row last reported to the model
};
