#include "controls/DisplayGlyphs.h"

#include "resources/ResourceIds.h"

#include <algorithm>
#include <cmath>

namespace glyphs {

std::array<int, 3> threeDigits(int value)
{
    const int v = std::clamp(value, 0, 999);
    return { v / 100, (v / 10) % 10, v % 10 };
}

std::array<int, 6> signedTwoDecimals(double x)
{
    int sign = res::kSmallGlyphBlank;
    if (x >= 0.01) {
        sign = res::kSmallGlyphPlus;
    } else if (x <= -0.01) {
        sign = res::kSmallGlyphMinus;
        x = -x;
    }
    // The hundredths are cut, not rounded; the small allowance keeps a binary fraction
    // just below its decimal value (0.29 * 100 = 28.999...) from losing a hundredth.
    // A value between -0.01 and 0.01 keeps its sign here but truncates to 0.
    const bool positive = sign == res::kSmallGlyphPlus;
    const int c = std::clamp(int(std::trunc(std::min(x, 1000.0) * 100.0 + 1e-6)), 0, positive ? 99999 : 9999);
    const int first = c >= 10000 ? c / 10000 : sign;
    return { first, (c / 1000) % 10, (c / 100) % 10, res::kSmallGlyphPoint, (c % 100) / 10, c % 10 };
}

int twelveHour(int hour24)
{
    if (hour24 > 12)
        return hour24 - 12;
    return hour24 == 0 ? 12 : hour24;
}

std::vector<int> clock(int hour24, int minute, int second, bool colonOn, bool showSeconds)
{
    const int h = twelveHour(hour24);
    const int separator = colonOn ? res::kGlyphColon : res::kBigGlyphBlank;
    std::vector<int> cells { h / 10, h % 10, separator, minute / 10, minute % 10 };
    if (showSeconds) {
        cells.push_back(separator);
        cells.push_back(second / 10);
        cells.push_back(second % 10);
    }
    return cells;
}

std::array<int, 8> threeTwoDigitNumbers(int first, int second, int third)
{
    const int a = std::clamp(first, 0, 99), b = std::clamp(second, 0, 99), c = std::clamp(third, 0, 99);
    return { a / 10, a % 10, res::kGlyphColon, b / 10, b % 10, res::kGlyphColon, c / 10, c % 10 };
}

} // namespace glyphs
