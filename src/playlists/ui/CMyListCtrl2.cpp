#include "playlists/ui/CMyListCtrl2.h"

#include "library/ui/ListViewSkin.h"
#include "playlists/PlayListCommands.h"
#include "playlists/PlayListModel.h"
#include "playlists/ShellDrop.h"
#include "resources/SkinColors.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

CMyListCtrl2::CMyListCtrl2(PlayListModel& model, PlayListCommands& commands, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
    , m_commands(commands)
{
    setObjectName(QStringLiteral("1010"));
    setModel(&model);
    applyListSkin(*this, true);
    setColumnWidths(*this, PlayListModel::kColumnCount, &PlayListModel::ColumnWidth);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
}

int CMyListCtrl2::SelectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void CMyListCtrl2::SetDropHighlightRow(int row)
{
    if (row == m_nDropRow)
        return;
    m_nDropRow = row;
    viewport()->update();
}

void CMyListCtrl2::contextMenuEvent(QContextMenuEvent* event)
{
    const int selected = SelectedRow();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const PlayListMenuItem& item : kPlayListMenu) {
        QAction* action = menu->addAction(QString::fromLatin1(item.text));
        action->setData(int(item.command));
        action->setEnabled(PlayListCommands::IsEnabled(item.command, selected));
        const PlayListCommand command = item.command;
        // The selection when the command is chosen: while the menu is open the player
        // may take the first song off the list, and the rows below it move up.
        connect(action, &QAction::triggered, this, [this, command] { m_commands.Execute(command, SelectedRow()); });
    }
    menu->popup(event->globalPos());
    event->accept();
}

void CMyListCtrl2::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CMyListCtrl2::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CMyListCtrl2::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // The files are taken once the drop is over: while it lasts the file manager holds
    // the mouse, and a play list may have something to say in a message box.
    QMetaObject::invokeMethod(
        this, [this, paths = localFilesFromUrls(event->mimeData()->urls())] { m_commands.AppendDroppedFiles(paths); },
        Qt::QueuedConnection);
    event->acceptProposedAction();
}

void CMyListCtrl2::mousePressEvent(QMouseEvent* event)
{
    // A click ends the mark a drag left behind.
    SetDropHighlightRow(-1);
    QTableView::mousePressEvent(event);
}

void CMyListCtrl2::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (m_nDropRow < 0 || m_nDropRow >= m_model.GetCount())
        return;
    const QRect cell = visualRect(m_model.index(m_nDropRow, 0));
    if (!cell.isValid())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(skin::accent(), 2));
    painter.drawRect(QRect(0, cell.top(), viewport()->width(), cell.height()).adjusted(1, 1, -1, -1));
}

void CMyListCtrl2::startDrag(Qt::DropActions)
{
    const int row = currentIndex().row();
    if (row >= 0)
        emit beginDrag(row);
}
