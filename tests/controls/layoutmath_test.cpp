// Proportional layout and splitter arithmetic.

#include "controls/ResizeMath.h"
#include "controls/SplitterMath.h"
#include "controls/WindowPlacement.h"

#include <gtest/gtest.h>

TEST(ResizeMath, PartsValidity)
{
    // Parts are shares of 500. None may be negative, and left plus width, like top plus height,
    // may reach 500 but not pass it: 251 + 250 = 501 fails, as does 300 + 201.
    const struct {
        int l, t, w, h;
        bool ok;
    } table[] = {
        { 500, 0, 0, 500, true },  { 0, 0, 500, 500, true }, { 250, 250, 250, 250, true },
        { 251, 0, 250, 0, false }, { 0, 300, 0, 201, false }, { -1, 0, 0, 0, false }, { 0, 0, 0, 501, false },
    };
    for (const auto& row : table)
        EXPECT_EQ(resize::partsValid(row.l, row.t, row.w, row.h, 500), row.ok) << row.l << row.t << row.w << row.h;
}

TEST(ResizeMath, ManySmallChangesAddUpToOneLarge)
{
    // Parts that do not divide P evenly exercise the carried remainder.
    for (int part : { 500, 333, 250, 167, 1, 499 }) {
        // A step of 3 runs 333 times for a total of 999. The negative steps shrink the 300 by 400
        // rectangle by up to 1000, so the stop at zero size is covered too.
        for (int step : { 1, -1, 3 }) {
            // Each way of resizing needs its own parts, because the remainders are kept in them
            // from call to call.
            resize::ItemParts small { { part, 0 }, { part, 0 }, { part, 0 }, { part, 0 } };
            resize::ItemParts large = small;
            QRect bySteps(600, 200, 300, 400);
            for (int i = 0; i < 1000 / std::abs(step); ++i)
                bySteps = resize::applyResize(bySteps, step, step, small, 500);
            const int total = (1000 / std::abs(step)) * step;
            const QRect atOnce = resize::applyResize(QRect(600, 200, 300, 400), total, total, large, 500);
            EXPECT_EQ(bySteps, atOnce) << "part " << part << " step " << step;
        }
    }
}

TEST(ResizeMath, RemaindersCarryAndZeroPartsStay)
{
    // The remainder counts 500ths of a pixel. A change of 1 at part 250 adds 250, too little for a
    // pixel; the second makes 500, so x moves by one and the remainder returns to 0. Division goes
    // towards zero, so shrinking leaves a negative remainder instead of moving early.
    resize::Part half { 250, 0 };
    int x = 10;
    x = resize::applyDelta(x, 1, half, 500, false); // half a pixel carried
    EXPECT_EQ(x, 10);
    EXPECT_EQ(half.remainder, 250);
    x = resize::applyDelta(x, 1, half, 500, false);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(half.remainder, 0);
    x = resize::applyDelta(x, -1, half, 500, false); // shrinking owes half a pixel
    EXPECT_EQ(x, 11);
    EXPECT_EQ(half.remainder, -250);
    x = resize::applyDelta(x, -1, half, 500, false);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(half.remainder, 0);

    // Part 0 pins an edge: no change moves it and no remainder builds up.
    resize::Part none { 0, 0 };
    EXPECT_EQ(resize::applyDelta(42, 1000, none, 500, false), 42);
    EXPECT_EQ(none.remainder, 0);
}

TEST(ResizeMath, SizeStopsAtZeroAndKeepsTheCut)
{
    // The last argument marks a size, which may not go below 0.
    resize::Part whole { 500, 0 };
    // A width of 30 shrunk by 50: 0, and the 20 pixels cut are owed back.
    EXPECT_EQ(resize::applyDelta(30, -50, whole, 500, true), 0);
    // The cut is kept in the remainder's own unit, so 20 pixels are -20 * 500 = -10000.
    EXPECT_EQ(whole.remainder, -20 * 500);
    EXPECT_EQ(resize::applyDelta(0, 20, whole, 500, true), 0);  // paying back the debt
    EXPECT_EQ(resize::applyDelta(0, 50, whole, 500, true), 30); // back where it was before
    // A position may go negative.
    resize::Part pos { 500, 0 };
    // The same change as above, but as a position: 30 - 50 is kept as -20 with nothing cut.
    EXPECT_EQ(resize::applyDelta(30, -50, pos, 500, false), -20);
}

TEST(SplitterMath, RangeFromClientAndControls)
{
    // The main window's vertical bar: play list from x 10, library ending at 900 in a
    // client 0..920; minimums 340 and 265.
    const split::Range r = split::allowedRange(0, 920, { 10, 10, 10 }, { 900, 890 }, 340, 265);
    // Low is 10 + 340 + 1. High is measured from the smaller of the two ends: 890 - 265 - 1.
    EXPECT_EQ(r.low, 351);  // the play list ends 1 before the bar: 340 wide
    EXPECT_EQ(r.high, 624); // the library starts 1 after it: 265 wide
    EXPECT_TRUE(r.allowsDrag());
    // The client's own edges count when the controls reach beyond them.
    EXPECT_EQ(split::allowedRange(20, 700, { 5 }, { 800 }, 10, 10).low, 31);
    // The tighter limit wins on both sides: 20 rather than 5 gives 20 + 10 + 1 = 31, and 700
    // rather than 800 gives 700 - 10 - 1 = 689.
    EXPECT_EQ(split::allowedRange(20, 700, { 5 }, { 800 }, 10, 10).high, 689);
    // The minimums leave no room for the bar: low would be 301 and high 299, an empty range, so
    // dragging is refused.
    EXPECT_FALSE(split::allowedRange(0, 500, { 0 }, { 500 }, 300, 200).allowsDrag());
}

TEST(SplitterMath, DistanceIsConfined)
{
    // The bar's start may go down to 350 and its end, start plus length, up to 625. From 400 with
    // length 4 that allows -50 and 625 - 404 = 221; a bar already at 350 cannot move lower.
    const split::Range r { 350, 625 };
    const struct {
        int start, length, delta, moved;
    } table[] = {
        { 400, 4, 10, 10 },   { 400, 4, -60, -50 }, { 400, 4, -500, -50 },
        { 400, 4, 500, 221 }, { 400, 4, 0, 0 },     { 350, 4, -1, 0 },
    };
    for (const auto& row : table)
        EXPECT_EQ(split::confinedDistance(row.start, row.length, row.delta, r), row.moved) << row.delta;
}

TEST(WindowPlacement, TheLastPlaceKeptOnTheScreensThereAreNow)
{
    const QRect primary(0, 0, 1920, 1050);
    const QRect right(1920, 0, 1280, 1000);
    const QSize design(1024, 720);
    // A window overlapping a screen is pushed fully onto it: x 1500 becomes 1920 - 1024 = 896.
    // Overlap counts, not the corner, since (-200, -40) is off the screen yet goes to (0, 0). With
    // no overlap the window is centred on the first screen: (1920 - 1024) / 2 = 448. The size is
    // first cut to the screen and then raised to the design size, so the design size wins on an
    // 800 by 600 screen. Without a stored corner none is made up.
    const struct {
        const char* what;
        std::optional<QPoint> stored;
        QSize size;
        QList<QRect> screens;
        std::optional<QPoint> corner;
        QSize placed;
    } table[] = {
        { "where it was", QPoint(300, 120), QSize(1100, 800), { primary, right }, QPoint(300, 120), QSize(1100, 800) },
        { "on the second screen", QPoint(2000, 50), design, { primary, right }, QPoint(2000, 50), design },
        { "partly off the right edge", QPoint(1500, 500), design, { primary }, QPoint(896, 330), design },
        { "above and left of the screen", QPoint(-200, -40), design, { primary }, QPoint(0, 0), design },
        { "its screen unplugged", QPoint(2000, 50), design, { primary }, QPoint(448, 165), design },
        { "larger than its screen", QPoint(2100, 10), QSize(1500, 1400), { primary, right }, QPoint(1920, 0),
          QSize(1280, 1000) },
        { "smaller than the design size", QPoint(10, 10), QSize(300, 200), { primary }, QPoint(10, 10), design },
        { "a screen smaller than the design size", QPoint(0, 0), QSize(1200, 900), { QRect(0, 0, 800, 600) },
          QPoint(0, 0), design },
        { "no corner stored", std::nullopt, QSize(1100, 800), { primary }, std::nullopt, QSize(1100, 800) },
    };
    for (const auto& row : table) {
        const WindowPlace place = placeOnScreens(row.stored, row.size, row.screens, design);
        EXPECT_EQ(place.corner, row.corner) << row.what;
        EXPECT_EQ(place.size, row.placed) << row.what;
    }
}
