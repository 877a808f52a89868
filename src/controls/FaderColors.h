#pragma once
// The fading text's colour arithmetic.

#include <QColor>
#include <cstdint>

namespace fader {

// A colour given as the number 0x00BBGGRR (how the transport names its fader colours:
// 0 black, 51400 = RGB(200,200,0), 56320 = RGB(0,220,0)).
QColor fromColorRef(std::uint32_t ref);

// The colour of a text that fades from the background to target over duration units of
// 10 ms, elapsed units after it was set: each component b - e * (b - t) / duration,
// truncated; target itself once elapsed >= duration.
QColor fadedColor(const QColor& background, const QColor& target, std::int64_t elapsedUnits, int duration);

// The shadow behind the main line: the background less 50 in each component, not below 0.
QColor shadowColor(const QColor& background);

} // namespace fader
