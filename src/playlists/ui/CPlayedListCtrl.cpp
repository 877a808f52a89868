/*
 * Shows the played list as a table that cannot be edited and turns menu choices, keys and double
 * clicks into calls on PlayedListCommands. The rows to queue again are read from the selection at
 * the moment of the gesture, so nothing about them is kept here. Printing leaves as a signal. The
 * constructor sets the model first and then fits the columns to it.
 */
#include "playlists/ui/CPlayedListCtrl.h"

#include "library/ui/ListViewSkin.h"
#include "playlists/PlayedHistoryFile.h"
#include "playlists/PlayedListCommands.h"
#include "playlists/PlayedListModel.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

CPlayedListCtrl::CPlayedListCtrl(PlayedListModel& model, PlayedListCommands& commands, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
    , m_commands(commands)
{
    setObjectName(QStringLiteral("1012"));
    setModel(&model);
    applyListSkin(*this, false);
    setColumnWidths(*this, PlayedListModel::kColumnCount, &PlayedListModel::ColumnWidth);
    // The date, the time, the length and the BPM are read whole: each column as wide as the
    // widest text the log writes in it, and the song's column takes the rest, so that the
    // list (and its printout) keeps its width.
    int total = 0;
    for (int c = 0; c < PlayedListModel::kColumnCount; ++c)
        total += columnWidth(c);
    // The sample date and time have two digits in the day, the month and each part of the time, so
    // a value with fewer digits does not set the width.
    fitColumnToText(*this, PlayedListModel::kDateColumn, playedDateText(QDate(2000, 12, 28)));
    fitColumnToText(*this, PlayedListModel::kTimeColumn, playedTimeText(QTime(22, 58, 58)));
    fitColumnToText(*this, PlayedListModel::kLenColumn, QStringLiteral("00:00"));
    fitColumnToText(*this, PlayedListModel::kBpmColumn, QStringLiteral("000"));
    // Relies on the song's column lying before the date's. If all columns began at 400 pixels
    // together and those from the date on now take 190, the song's column gets 210.
    for (int c = PlayedListModel::kDateColumn; c < PlayedListModel::kColumnCount; ++c)
        total -= columnWidth(c);
    setColumnWidth(PlayedListModel::kPlayedColumn, total);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

QList<int> CPlayedListCtrl::SelectedRows() const
{
    return selectedRowsAscending(*this);
}

// popup returns at once, so the menu lives on the heap and deletes itself when closed. Whether
// Save and Clear are enabled is settled here, as the menu opens, and does not follow a selection
// that changes while it is open.
void CPlayedListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    const bool anySelected = selectionModel()->hasSelection();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("308"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QMenu* list = menu->addMenu(QStringLiteral("List"));
    QAction* save = list->addAction(QStringLiteral("Save..."));
    save->setData(int(kCmdSavePlayed));
    save->setEnabled(PlayedListCommands::IsEnabled(kCmdSavePlayed, anySelected));
    connect(save, &QAction::triggered, this, [this] { m_commands.SaveList(); });
    QAction* clear = list->addAction(QStringLiteral("Clear"));
    clear->setData(int(kCmdClearPlayed));
    clear->setEnabled(PlayedListCommands::IsEnabled(kCmdClearPlayed, anySelected));
    connect(clear, &QAction::triggered, this, [this] { m_commands.Clear(); });
    QAction* print = menu->addAction(QStringLiteral("&Print"));
    print->setData(int(kCmdPrintPlayed));
    connect(print, &QAction::triggered, this, &CPlayedListCtrl::printRequested);
    menu->popup(event->globalPos());
    event->accept();
}

void CPlayedListCtrl::keyPressEvent(QKeyEvent* event)
{
    // Return is the main key and Enter the one on the keypad. Accepting the event keeps it from
    // going on to the parent widget.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_commands.QueueAgain(SelectedRows());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CPlayedListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class goes first, so that any change it makes to the selection is in place before
    // SelectedRows reads it. The index check leaves out double clicks on the empty area, where
    // rows selected earlier would otherwise be queued.
    QTableView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid())
        m_commands.QueueAgain(SelectedRows());
}

void CPlayedListCtrl::startDrag(Qt::DropActions)
{
    emit beginDrag();
}
