#include "playlists/ui/CPlayedListCtrl.h"

#include "library/ui/ListViewSkin.h"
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
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
}

QList<int> CPlayedListCtrl::SelectedRows() const
{
    return selectedRowsAscending(*this);
}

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
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_commands.QueueAgain(SelectedRows());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CPlayedListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid())
        m_commands.QueueAgain(SelectedRows());
}
