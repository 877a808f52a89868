#include "library/ui/ListViewSkin.h"

#include "resources/SkinColors.h"

#include <QFont>
#include <QFontMetrics>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPalette>
#include <QTableView>

#include <algorithm>

namespace {

// Text size of the list rows in points: larger than a desktop list's, smaller than
// the decks' displays.
constexpr qreal kListPointSize = 12.5;
constexpr int kRowPadding = 8; // pixels above and below the text together

} // namespace

void applyListSkin(QTableView& view, bool showGrid)
{
    QFont font = view.font();
    font.setPointSizeF(std::max(font.pointSizeF(), kListPointSize));
    view.setFont(font);

    QPalette pal = view.palette();
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        pal.setColor(group, QPalette::Base, skin::base());
        pal.setColor(group, QPalette::AlternateBase, skin::alternateBase());
        pal.setColor(group, QPalette::Text, skin::text());
        pal.setColor(group, QPalette::Highlight, skin::accent());
        pal.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    view.setPalette(pal);
    view.setAlternatingRowColors(true);
    view.setShowGrid(showGrid);
    view.setGridStyle(Qt::SolidLine);
    view.setWordWrap(false);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // Fixed row heights: the view never measures rows, so 100,000 songs scroll as
    // smoothly as ten.
    QHeaderView* rows = view.verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(QFontMetrics(font).height() + kRowPadding);

    QHeaderView* columns = view.horizontalHeader();
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setHighlightSections(false);
    columns->setStretchLastSection(false);
    columns->setSectionsMovable(true);
}

void setColumnWidths(QTableView& view, int columnCount, int (*widthOf)(int column))
{
    for (int c = 0; c < columnCount; ++c)
        view.horizontalHeader()->resizeSection(c, widthOf(c));
}

void fitColumnToText(QTableView& view, int column, const QString& widest)
{
    // The text's advance, the cell's margins on both sides, and a little air.
    view.horizontalHeader()->resizeSection(column, QFontMetrics(view.font()).horizontalAdvance(widest) + 16);
}

QList<int> selectedRowsAscending(const QAbstractItemView& view)
{
    QList<int> rows;
    for (const QModelIndex& index : view.selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}
