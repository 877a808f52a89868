/*
 * Splits a list's columns into groups for printing, turns a group into fractions of the page
 * width, and cuts a header or footer text into its aligned parts. The functions keep no state. A
 * group from groupColumns indexes the widths it was made from, so columnShares must get that same
 * vector.
 */
#include "printing/PrintLayout.h"

#include <numeric>

namespace printlayout {

namespace {

constexpr QChar kCentreMark = QChar(31);
constexpr QChar kRightMark = QChar(30);

} // namespace

double unitWidthLimit(double screenPixelsPerMm, double printableWidthMm)
{
    return screenPixelsPerMm * printableWidthMm * 2.0 / 3.0;
}

std::vector<ColumnGroup> groupColumns(const std::vector<int>& widths, double limit)
{
    std::vector<ColumnGroup> groups;
    const int n = int(widths.size());
    if (n < 2)
        return groups;
    // With widths 50, 100, 100, 100 and limit 200, the sum reaches 250 at column 2 and closes {1,
    // 2}; it restarts at 50, and column 3 closes {3, 3} because it is last.
    int first = 1;
    double running = widths[0];
    for (int i = 1; i < n; ++i) {
        running += widths[size_t(i)];
        if (running > limit || i == n - 1) {
            groups.push_back({ first, i });
            first = i + 1;
            running = widths[0];
        }
    }
    return groups;
}

std::vector<double> columnShares(const std::vector<int>& widths, const ColumnGroup& group)
{
    std::vector<double> shares;
    if (widths.empty() || group.first < 1 || group.last >= int(widths.size()) || group.first > group.last)
        return shares;
    double total = widths[0];
    for (int c = group.first; c <= group.last; ++c)
        total += widths[size_t(c)];
    shares.push_back(total > 0 ? widths[0] / total : 0.0);
    for (int c = group.first; c <= group.last; ++c)
        shares.push_back(total > 0 ? widths[size_t(c)] / total : 0.0);
    return shares;
}

Segments splitSegments(const QString& text)
{
    Segments out;
    QString* into = &out.left;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == kCentreMark || c == kRightMark) {
            // Skipping the second mark of a pair means three marks in a row give one literal mark
            // and then a switch of segment.
            if (i + 1 < text.size() && text[i + 1] == c) {
                into->append(c);
                ++i;
                continue;
            }
            into = c == kCentreMark ? &out.centre : &out.right;
            continue;
        }
        into->append(c);
    }
    return out;
}

} // namespace printlayout
