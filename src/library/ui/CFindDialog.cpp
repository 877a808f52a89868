/*
 * Builds the find dialog and connects its controls to a results model that does the searching.
 * Each change of the search text runs a new search with the chosen type and the current mode,
 * while a change of type only rearranges the columns. Double click and space in the list reach the
 * dialog through two hooks, and both end in QueueRows, which hands the songs to the callback given
 * at construction.
 */
#include "library/ui/CFindDialog.h"

#include "library/FindResultsModel.h"
#include "library/ui/ListViewSkin.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>

namespace {

// List 1013: the list's own keys and clicks, handed to the dialog.
class FindResultList final : public QTableView {
public:
    // Both hooks are called without a test for being set, so they must be assigned before the list
    // receives input; the dialog's constructor does this.
    std::function<void()> onDoubleClick;
    std::function<void()> onSpace;

    using QTableView::QTableView;

    // Typing letters in the list always answers the first row.
    void keyboardSearch(const QString&) override
    {
        if (model() && model()->rowCount() > 0)
            setCurrentIndex(model()->index(0, 0));
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Space stops here: the base view would use it to change the selection that is about to be
        // queued.
        if (event->key() == Qt::Key_Space) {
            onSpace();
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // The base class handles the click first, so the hook reads the selection as the click
        // left it.
        QTableView::mouseDoubleClickEvent(event);
        onDoubleClick();
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QTableView::focusInEvent(event);
        // Focus marks the first row; others keep their state.
        if (model() && model()->rowCount() > 0)
            selectionModel()->select(model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair to a
// scope keeps them balanced however the scope is left.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

CFindDialog::CFindDialog(const CSongArray& songs, QueueSong queue, QWidget* parent)
    : CBaseDialog(kTemplateId, parent)
    , m_queue(std::move(queue))
    , m_pResults(new FindResultsModel(songs, this))
{
    setObjectName(QStringLiteral("269"));
    setWindowTitle(QStringLiteral("Find Dialog"));

    m_pSearch = new QLineEdit(this);
    m_pSearch->setObjectName(QStringLiteral("1081"));
    m_pType = new QComboBox(this);
    m_pType->setObjectName(QStringLiteral("1110"));

    // The local pointer keeps the derived type, because the hooks set below are not members of
    // QTableView.
    auto* list = new FindResultList(this);
    m_pList = list;
    m_pList->setObjectName(QStringLiteral("1013"));
    m_pList->setModel(m_pResults);
    applyListSkin(*m_pList, true);
    setColumnWidths(*m_pList, kFindColumnCount, &findColumnWidth);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With rows 2, 5 and 9 selected, a double click queues row 2 alone, whereas space queues all
    // three.
    list->onDoubleClick = [this] {
        const QList<int> rows = SelectedRows();
        if (m_pResults->GetCount() > 0 && !rows.isEmpty())
            QueueRows({ rows.constFirst() });
    };
    list->onSpace = [this] {
        if (m_pResults->GetCount() > 0)
            QueueRows(SelectedRows());
    };

    // Hidden: the search always finds the text anywhere in the field.
    m_pBeginning = new QRadioButton(QStringLiteral("Find songs where text typed matches first part of title"), this);
    m_pBeginning->setObjectName(QStringLiteral("1083"));
    m_pAnywhere = new QRadioButton(QStringLiteral("Find songs where text typed appears anywhere in the title"), this);
    m_pAnywhere->setObjectName(QStringLiteral("1084"));
    m_pBeginning->hide();
    m_pAnywhere->hide();
    // This matches the initial value of m_mode. setChecked does not emit clicked, so SetMode would
    // not run even if it were already connected.
    m_pAnywhere->setChecked(true);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    auto* hint = new QLabel(QStringLiteral("Double click a song to add it to the play list. When done click the OK "
                                           "button to return to Spinhall."),
                            this);
    hint->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Search Text"), this), 0, 0);
    grid->addWidget(m_pSearch, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Search Type"), this), 0, 2);
    grid->addWidget(m_pType, 0, 3);
    grid->addWidget(m_pList, 1, 0, 1, 4);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    grid->addLayout(bottom, 2, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    resize(560, 420);

    // A sorted list: the types in alphabetical order, "Song Title" selected.
    QStringList names;
    for (const FindTypeInfo& info : findTypes())
        names << QString::fromLatin1(info.text);
    // Sorting breaks any link between a position in the box and a FindType, which is why
    // SelectedType goes by the text.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    m_pType->addItems(names);
    m_pType->setCurrentText(QString::fromLatin1(findTypeInfo(FindType::SongTitle).text));

    // The signals are connected only now, so filling the type box and selecting its first entry
    // above do not trigger ApplyColumnOrder.
    connect(m_pSearch, &QLineEdit::textChanged, this, &CFindDialog::Search);
    connect(m_pType, &QComboBox::currentIndexChanged, this, &CFindDialog::ApplyColumnOrder);
    connect(m_pBeginning, &QRadioButton::clicked, this, [this] { SetMode(FindMode::Beginning); });
    connect(m_pAnywhere, &QRadioButton::clicked, this, [this] { SetMode(FindMode::Anywhere); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_pSearch->setFocus();
}

CFindDialog::~CFindDialog() = default;

FindType CFindDialog::SelectedType() const
{
    // The shown text is the key back to the type; a text that matches no type counts as a song
    // title.
    const auto info = findTypeNamed(m_pType->currentText());
    return info ? info->type : FindType::SongTitle;
}

void CFindDialog::Search()
{
    // The search runs within this call, so the wait cursor stays until it has returned.
    const WaitCursor wait;
    m_pResults->Search(m_pSearch->text(), SelectedType(), m_mode);
}

void CFindDialog::ApplyColumnOrder()
{
    QHeaderView* header = m_pList->horizontalHeader();
    const FindTypeInfo& info = findTypeInfo(SelectedType());
    // Places are filled from the left, and each move takes a section from the right of those
    // already placed, so these stay put. Earlier moves shift the rest, so visualIndex is asked
    // anew each time. For the order 2, 0, 1 the first step turns 0, 1, 2 into 2, 0, 1 and the
    // other steps move nothing.
    for (int visual = 0; visual < kFindColumnCount; ++visual)
        header->moveSection(header->visualIndex(info.displayOrder[size_t(visual)]), visual);
    m_pList->viewport()->update();
}

void CFindDialog::SetMode(FindMode mode)
{
    // No search starts here: the rows are hidden, and the new mode applies from the next call of
    // Search.
    m_mode = mode;
    m_pResults->HideRows();
}

QList<int> CFindDialog::SelectedRows() const
{
    return selectedRowsAscending(*m_pList);
}

void CFindDialog::QueueRows(const QList<int>& rows)
{
    // Songs are queued one by one in the order of rows, which SelectedRows gives ascending. A row
    // without a result is skipped, and an empty list queues nothing.
    for (int row : rows)
        if (const CSongRecord* song = m_pResults->ResultAt(row))
            m_queue(*song);
}
