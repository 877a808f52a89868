// The arithmetic of printing a list: column groups, column shares and the three
// segments of a header or footer.

#include "printing/PrintLayout.h"

#include <gtest/gtest.h>

using namespace printlayout;

TEST(PrintLayout, ColumnsAreGroupedByTheWidthThatFitsAUnit)
{
    const std::vector<int> played { 225, 80, 80, 80, 80 };
    struct Case {
        const char* what;
        std::vector<int> widths;
        double limit;
        std::vector<ColumnGroup> groups;
    };
    const Case cases[] = {
        { "all fit", played, 600, { { 1, 4 } } },
        // The column that crosses the limit still belongs to its group.
        { "the last crosses", played, 500, { { 1, 4 } } },
        { "two groups", played, 400, { { 1, 3 }, { 4, 4 } } },
        { "one column each", played, 250, { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 } } },
        { "column 0 alone is wider than the page", played, 100, { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 } } },
        { "two columns", { 200, 80 }, 50, { { 1, 1 } } },
        { "a single column prints nothing", { 200 }, 600, {} },
        { "no columns", {}, 600, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(groupColumns(c.widths, c.limit), c.groups) << c.what;
}

TEST(PrintLayout, SharesAndTheUnitLimit)
{
    const std::vector<int> played { 225, 80, 80, 80, 80 };
    const std::vector<double> all = columnShares(played, { 1, 4 });
    ASSERT_EQ(all.size(), 5u);
    EXPECT_DOUBLE_EQ(all[0], 225.0 / 545.0);
    EXPECT_DOUBLE_EQ(all[4], 80.0 / 545.0);
    const std::vector<double> one = columnShares(played, { 3, 3 });
    ASSERT_EQ(one.size(), 2u);
    EXPECT_DOUBLE_EQ(one[0] + one[1], 1.0);
    EXPECT_TRUE(columnShares(played, { 3, 7 }).empty());

    // A 180 mm wide printable area on a 96 dpi screen holds 453 list pixels: the
    // played list's 545 print as one unit, its last column crossing the limit.
    EXPECT_NEAR(unitWidthLimit(96.0 / 25.4, 180.0), 453.5, 0.1);
}

TEST(PrintLayout, HeaderTextsSplitIntoLeftCentreAndRight)
{
    const QChar c31(31), c30(30);
    struct Case {
        QString text;
        Segments segments;
    };
    const Case cases[] = {
        { QStringLiteral("Copyright") + c31 + QStringLiteral("Manufactor") + c30 + QStringLiteral("User"),
          { "Copyright", "Manufactor", "User" } },
        { QStringLiteral("03/07/2002 9:05 PM"), { "03/07/2002 9:05 PM", "", "" } },
        { c30 + QStringLiteral("Page 1"), { "", "", "Page 1" } },
        // Doubled marks stand for themselves; a line feed stays in its segment.
        { QStringLiteral("a") + c31 + c31 + QStringLiteral("b\nc") + c31 + QStringLiteral("mid"),
          { QStringLiteral("a") + c31 + QStringLiteral("b\nc"), "mid", "" } },
        { QStringLiteral("x") + c30 + c30, { QStringLiteral("x") + c30, "", "" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitSegments(c.text), c.segments) << c.text.toStdString();
}
