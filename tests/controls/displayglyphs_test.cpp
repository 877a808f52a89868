// Which glyph each digit display puts in each cell.

#include "controls/DisplayGlyphs.h"
#include "resources/ResourceIds.h"

#include <gtest/gtest.h>

namespace {

// Short names keep the expected cells readable. A digit's glyph number is the digit itself, so
// plain numbers in the tables below are the digits shown.
constexpr int P = res::kSmallGlyphPoint;
constexpr int Plus = res::kSmallGlyphPlus;
constexpr int Minus = res::kSmallGlyphMinus;
constexpr int Blank = res::kSmallGlyphBlank;
constexpr int C = res::kGlyphColon;
constexpr int Off = res::kBigGlyphBlank;

} // namespace

TEST(DisplayGlyphs, ThreeDigits)
{
    // Leading zeros are drawn, not blanked: 5 fills the cells 0 0 5.
    const struct {
        int value;
        std::array<int, 3> cells;
    } table[] = {
        { 74, { 0, 7, 4 } }, { 100, { 1, 0, 0 } }, { 0, { 0, 0, 0 } }, { 5, { 0, 0, 5 } }, { 999, { 9, 9, 9 } },
        // Out of range values stay inside the strip.
        { 1000, { 9, 9, 9 } }, { -3, { 0, 0, 0 } },
    };
    for (const auto& row : table)
        EXPECT_EQ(glyphs::threeDigits(row.value), row.cells) << row.value;
}

TEST(DisplayGlyphs, SignedTwoDecimals)
{
    // The value is cut to hundredths, not rounded, and the sign is chosen after the cut: -0.004
    // becomes zero and gets the blank, not a minus. The cut must still allow for binary fractions,
    // or 0.29 would show 28. The limits differ by sign: a positive value may use the sign's cell
    // for hundreds and stops at 999.99, while a negative one needs that cell for the minus and
    // stops at -99.99.
    const struct {
        double value;
        std::array<int, 6> cells;
    } table[] = {
        { 5.6, { Plus, 0, 5, P, 6, 0 } },
        { -12.5, { Minus, 1, 2, P, 5, 0 } },
        { 0.005, { Blank, 0, 0, P, 0, 0 } },
        { -0.004, { Blank, 0, 0, P, 0, 0 } },
        { 0.01, { Plus, 0, 0, P, 0, 1 } },
        { -0.01, { Minus, 0, 0, P, 0, 1 } },
        { 0.0, { Blank, 0, 0, P, 0, 0 } },
        { 0.29, { Plus, 0, 0, P, 2, 9 } },   // 0.29 * 100 is 28.999... in binary
        { 8.0, { Plus, 0, 8, P, 0, 0 } },    // the pitch range's end
        { -99.994, { Minus, 9, 9, P, 9, 9 } },
        { 99.99, { Plus, 9, 9, P, 9, 9 } },
        { 100.0, { 1, 0, 0, P, 0, 0 } },     // whole: the hundreds take the sign's cell
        { 150.25, { 1, 5, 0, P, 2, 5 } },
        { 1500.0, { 9, 9, 9, P, 9, 9 } },    // clamped, not a glyph beyond the strip
        { -150.0, { Minus, 9, 9, P, 9, 9 } },
    };
    for (const auto& row : table)
        EXPECT_EQ(glyphs::signedTwoDecimals(row.value), row.cells) << row.value;
}

TEST(DisplayGlyphs, TwelveHourClock)
{
    // Hour 0 shows as 12 and 13 as 01, with 12 itself unchanged. A hidden colon is replaced by the
    // big blank in the same cell, so the digits keep their places. The cells are a vector because
    // the length varies: 5 without seconds, 8 with them.
    const struct {
        int h, m, s;
        bool colon, seconds;
        std::vector<int> cells;
    } table[] = {
        { 0, 7, 0, true, false, { 1, 2, C, 0, 7 } },
        { 13, 45, 0, true, false, { 0, 1, C, 4, 5 } },
        { 13, 45, 0, false, false, { 0, 1, Off, 4, 5 } },
        { 12, 0, 0, true, false, { 1, 2, C, 0, 0 } },
        { 9, 5, 0, true, false, { 0, 9, C, 0, 5 } },
        { 23, 59, 58, true, true, { 1, 1, C, 5, 9, C, 5, 8 } },
        { 23, 59, 58, false, true, { 1, 1, Off, 5, 9, Off, 5, 8 } },
    };
    for (const auto& row : table)
        EXPECT_EQ(glyphs::clock(row.h, row.m, row.s, row.colon, row.seconds), row.cells) << row.h << ":" << row.m;
}

TEST(DisplayGlyphs, TimeDisplay)
{
    EXPECT_EQ(glyphs::threeTwoDigitNumbers(0, 0, 0), (std::array<int, 8> { 0, 0, C, 0, 0, C, 0, 0 }));
    // The last number is not held to 59: 91 is shown as it is. Each pair is confined to 0..99 by
    // itself, so below -1 becomes 00 without touching its neighbours.
    EXPECT_EQ(glyphs::threeTwoDigitNumbers(3, 47, 91), (std::array<int, 8> { 0, 3, C, 4, 7, C, 9, 1 }));
    // A song over 99 minutes shows 99, not a glyph past the colon.
    EXPECT_EQ(glyphs::threeTwoDigitNumbers(120, -1, 99), (std::array<int, 8> { 9, 9, C, 0, 0, C, 9, 9 }));
}
