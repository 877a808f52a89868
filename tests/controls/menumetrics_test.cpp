// Measuring and placing the bitmap menu's items and side picture.

#include "controls/MenuMetrics.h"

#include <gtest/gtest.h>

TEST(MenuMetrics, ItemSizes)
{
    const struct {
        bool separator;
        QSize text;
        bool box;
        bool large;
        QSize expected;
    } table[] = {
        { true, { 80, 14 }, false, true, { 20, 5 } },
        { false, { 80, 14 }, false, true, { 20 + 80 + 40, 35 } },
        { false, { 80, 14 }, false, false, { 20 + 80 + 40 - 16, 19 } },
        { false, { 80, 14 }, true, true, { 20 + 80 + 40 + 100, 35 } },
        { false, { 80, 40 }, false, true, { 140, 43 } }, // text taller than the icon
    };
    for (const auto& row : table)
        EXPECT_EQ(menu::measureItem(row.separator, row.text, row.box, 20, row.large), row.expected);
}

TEST(MenuMetrics, ItemLayout)
{
    const menu::ItemLayout plain = menu::layoutItem(QRect(0, 70, 200, 35), 20, true, false);
    EXPECT_EQ(plain.icon, QRect(22, 70, 32, 32));
    EXPECT_TRUE(plain.box.isNull());
    EXPECT_EQ(plain.text, QRect(QPoint(56, 70), QPoint(199, 104)));
    const menu::ItemLayout boxed = menu::layoutItem(QRect(0, 0, 300, 35), 20, true, true);
    EXPECT_EQ(boxed.box, QRect(56, 4, 100, 27));
    EXPECT_EQ(boxed.text.left(), 158);
}

TEST(MenuMetrics, SidePictureSitsAtTheBottom)
{
    // Six items of 35: 210 high, the 192-pixel picture at the bottom, 18 of side colour.
    const menu::SidePlacement shorter = menu::placeSidePicture(210, 20, QSize(20, 192));
    EXPECT_EQ(shorter.fill, QRect(0, 0, 20, 18));
    EXPECT_EQ(shorter.target, QRect(0, 18, 20, 192));
    EXPECT_EQ(shorter.source, QRect(0, 0, 20, 192));
    // A taller picture shows only its lowest part.
    const menu::SidePlacement taller = menu::placeSidePicture(100, 20, QSize(20, 192));
    EXPECT_TRUE(taller.fill.isEmpty());
    EXPECT_EQ(taller.target, QRect(0, 0, 20, 100));
    EXPECT_EQ(taller.source, QRect(0, 92, 20, 100));
}
