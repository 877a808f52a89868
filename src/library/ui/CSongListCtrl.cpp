/*
 * Turns mouse and keyboard input on the library table into calls on the model or signals to the
 * owner. Header clicks sort through the model, typed letters pass through the type-ahead buffer to
 * the model's search, and Enter, double click and drags are emitted as signals. Changes of
 * selection and of focus meet in one slot, which remembers the last reported row so that the model
 * is not told twice.
 */
#include "library/ui/CSongListCtrl.h"

#include "library/SongListModel.h"
#include "library/ui/ListViewSkin.h"
#include "platform/Clock.h"
#include "resources/SkinColors.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyleHints>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Paints a tempo the analysis found, rather than one the DJ gave, in the skin's quieter
// text colour (unless the row is selected: the selection's own colours stay).
class TempoCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option's palette, so the colour has to be changed after it.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(SongListModel::TempoDetectedRole).toBool())
            option->palette.setColor(QPalette::Text, skin::dimText());
    }
};

} // namespace

CSongListCtrl::CSongListCtrl(SongListModel& model, Clock& clock, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
    , m_clock(clock)
    , m_typeAhead(QGuiApplication::styleHints()->keyboardInputInterval())
{
    setObjectName(QStringLiteral("1008"));
    setModel(&model);
    applyListSkin(*this, false);
    setColumnWidths(*this, kSongListColumnCount, &SongListModel::ColumnWidth);
    // The view does not take ownership of a column's delegate; having the view as its parent is
    // what gets it deleted.
    setItemDelegateForColumn(kBpmColumn, new TempoCellDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own sorting stays off, so that a header click sorts only through the connection below.
    setSortingEnabled(false);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);

    // Row selection behaviour means a header click selects nothing; it only sorts.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { m_model.SortLibrary(column); });
    // setModel gave the view a new selection model, so these connections must come after it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CSongListCtrl::selectionOrFocusChanged);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &CSongListCtrl::selectionOrFocusChanged);
    // After a reset the same row number may stand for another song, so the next selection has to
    // be reported even if the number is equal.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { m_nNotifiedRow = -1; });
}

bool CSongListCtrl::ApplyColumnOrder(int controlId)
{
    // An unknown id returns before the header or the find column is touched.
    const auto button = columnOrderButton(controlId);
    if (!button)
        return false;
    QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < kSongListColumnCount; ++visual)
        header->moveSection(header->visualIndex(button->displayOrder[size_t(visual)]), visual);
    m_model.SetFindColumn(button->findColumn);
    return true;
}

QList<int> CSongListCtrl::SelectedRows() const
{
    return selectedRowsAscending(*this);
}

int CSongListCtrl::FirstSelectedRow() const
{
    const QList<int> rows = SelectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst();
}

void CSongListCtrl::keyboardSearch(const QString& search)
{
    const int count = int(m_model.GetCount());
    if (count == 0 || search.isEmpty())
        return;
    const QString text = m_typeAhead.Add(search, m_clock.nowMs());
    // Typing "b" looks from the row after the focused one; an "e" soon after makes the text "be",
    // which looks from the focused row itself. With no focus the row is -1 and the search starts
    // at 0.
    const int start = typeAheadStartRow(text.size(), currentIndex().row(), count);
    const QModelIndex found = m_model.index(m_model.FindItem(text, start), 0);
    selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(found);
}

void CSongListCtrl::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_model.GetCount() > 0) {
        const QList<int> rows = SelectedRows();
        if (!rows.isEmpty())
            emit queueRequested(rows);
    }
    // Enter goes on to the window chain as well (the main window swallows it).
    QTableView::keyPressEvent(event);
}

void CSongListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class updates the selection first, and FirstSelectedRow then reads it.
    QTableView::mouseDoubleClickEvent(event);
    const int row = FirstSelectedRow();
    if (m_model.GetCount() > 0 && row >= 0)
        emit queueRequested({ row });
}

void CSongListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // The library list has no menu; taking the event keeps it from the main window's.
    event->accept();
}

void CSongListCtrl::startDrag(Qt::DropActions)
{
    // The base version is not called, so Qt starts no drag of its own.
    emit beginDrag();
}

void CSongListCtrl::selectionOrFocusChanged()
{
    const QModelIndex focused = currentIndex();
    // Only a focused row that is also selected is reported. Forgetting the old row here lets the
    // same row be reported again when it is selected later.
    if (!focused.isValid() || !selectionModel()->isRowSelected(focused.row(), QModelIndex())) {
        m_nNotifiedRow = -1;
        return;
    }
    // One click can raise both connected signals; the second finds the row already noted and
    // stops.
    if (focused.row() == m_nNotifiedRow)
        return;
    // Noted before the model is called, so a nested call for the same row ends at the test above.
    m_nNotifiedRow = focused.row();
    // The model gets the first selected row, not the focused one: with rows 3 to 7 selected and
    // the focus on 7, it is told 3.
    m_model.OnSelectionChanged(FirstSelectedRow());
}
