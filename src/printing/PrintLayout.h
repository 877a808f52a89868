#pragma once
// The arithmetic of printing a list: which columns go together on one printed unit, how
// wide each printed column is, and the three segments of a header or footer text.

#include <QString>
#include <QStringList>

#include <vector>

namespace printlayout {

// One printed unit: column 0 and the list columns first..last.
struct ColumnGroup {
    int first = 1;
    int last = 1;
    bool operator==(const ColumnGroup&) const = default;
};

// How many list-view pixels fit one unit: the page's printable width measured in screen
// pixels, two thirds of it (so the screen's columns print a little larger than they show).
double unitWidthLimit(double screenPixelsPerMm, double printableWidthMm);

// Groups columns 1..n-1 by their widths (list-view pixels): each group starts with the
// width of column 0, adds its columns one by one, and ends at the column that takes the
// sum past limit (that column included) or at the last column.  A list of fewer than two
// columns gives no group.
std::vector<ColumnGroup> groupColumns(const std::vector<int>& widths, double limit);

// Each printed column's share of the page width for a group: its list width over the sum
// of the widths of column 0 and the group's columns.  Index 0 is column 0.
std::vector<double> columnShares(const std::vector<int>& widths, const ColumnGroup& group);

// A header or footer text: before character 31 left-aligned, after it centred, after
// character 30 right-aligned.  A doubled 31 or 30 stands for the character itself; a line
// feed starts a new line within its segment.
struct Segments {
    QString left;
    QString centre;
    QString right;
    bool operator==(const Segments&) const = default;
};
Segments splitSegments(const QString& text);

// Column texts are cut to this many characters before they are printed.
inline constexpr int kMaxCellCharacters = 200;

} // namespace printlayout
