// The window shape built from a mask picture.

#include "controls/ShapeAndText.h"

#include <gtest/gtest.h>

TEST(SplashShape, BlackRunsAreCutOut)
{
    QImage mask(6, 5, QImage::Format_RGB32);
    mask.fill(Qt::white);
    // Column 0 black at the top two rows, column 3 black in two runs, column 5 all black.
    for (int y : { 0, 1 })
        mask.setPixel(0, y, qRgb(0, 0, 0));
    for (int y : { 1, 3, 4 })
        mask.setPixel(3, y, qRgb(0, 0, 0));
    for (int y = 0; y < 5; ++y)
        mask.setPixel(5, y, qRgb(0, 0, 0));
    mask.setPixel(2, 2, qRgb(1, 0, 0)); // nearly black is inside

    const QRegion shape = shapeFromMask(mask, QSize(6, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool black = (mask.pixel(x, y) & 0xffffff) == 0;
            EXPECT_EQ(shape.contains(QPoint(x, y)), !black) << x << "," << y;
        }
}

TEST(SplashShape, WindowSmallerOrLargerThanTheMask)
{
    QImage mask(4, 4, QImage::Format_RGB32);
    mask.fill(Qt::black);
    // The window reaches past the mask: what the mask does not cover stays in.
    const QRegion larger = shapeFromMask(mask, QSize(6, 6));
    EXPECT_FALSE(larger.contains(QPoint(3, 3)));
    EXPECT_TRUE(larger.contains(QPoint(4, 0)));
    EXPECT_TRUE(larger.contains(QPoint(0, 5)));
    // A smaller window is cut to its own size.
    EXPECT_EQ(shapeFromMask(QImage(), QSize(3, 2)), QRegion(0, 0, 3, 2));
    EXPECT_TRUE(shapeFromMask(mask, QSize(2, 2)).isEmpty());
}
