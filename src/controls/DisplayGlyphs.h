#pragma once
// Which glyph of a digit strip goes in which cell: the arithmetic of the digit, signed,
// clock and time displays, apart from any drawing.

#include <array>
#include <vector>

namespace glyphs {

// Three digits of value (percentages 0..100, mix seconds): hundreds, tens, ones.
// Values outside 0..999 are clamped so that no cell points outside the strip.
std::array<int, 3> threeDigits(int value);

// Sign, tens, ones, point, tenths, hundredths of x on the small strip: plus from
// 0.01, minus from -0.01, blank between.  From 100 up the hundreds digit takes the
// sign's cell, so 100.00 shows whole (up to 999.99); below -99.99 shows -99.99.
std::array<int, 6> signedTwoDecimals(double x);

// 12-hour clock: 0 -> 12, 13..23 -> 1..11.
int twelveHour(int hour24);

// Clock cells: hour tens, hour ones, separator, minute tens, minute ones, and with
// seconds another separator and the two second digits.  The separator is the colon
// when colonOn, the blank otherwise.
std::vector<int> clock(int hour24, int minute, int second, bool colonOn, bool showSeconds);

// Time display cells: first, colon, second, colon, third as two digits each (0..99,
// clamped).
std::array<int, 8> threeTwoDigitNumbers(int first, int second, int third);

} // namespace glyphs
