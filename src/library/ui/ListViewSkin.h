#pragma once
// The look of the song lists (library, play list): dark rows in two alternating shades,
// a larger font that reads at arm's length in a dark venue, and the amber selection,
// which stays lit when the list loses the focus.

#include <QList>

class QAbstractItemView;
class QTableView;

// Applies the look; showGrid draws the cell lines.
void applyListSkin(QTableView& view, bool showGrid);
// Puts the columns' widths on the header, left-aligned texts.
void setColumnWidths(QTableView& view, int columnCount, int (*widthOf)(int column));
// Makes a column as wide as the widest text it shows needs, in the list's font (the
// rows' text is larger than the one the design widths were made for).
void fitColumnToText(QTableView& view, int column, const QString& widest);
// The selected rows of a view, ascending.
QList<int> selectedRowsAscending(const QAbstractItemView& view);
