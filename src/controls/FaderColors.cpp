/*
 * Computes the fading text's colours from plain values, keeping no state between calls.
 */
#include "controls/FaderColors.h"

#include <algorithm>
#include <cmath>

namespace fader {

QColor fromColorRef(std::uint32_t ref)
{
    return QColor(int(ref & 0xff), int((ref >> 8) & 0xff), int((ref >> 16) & 0xff));
}

QColor fadedColor(const QColor& background, const QColor& target, std::int64_t elapsedUnits, int duration)
{
    // Also keeps a duration of 0 away from the division below, for any elapsed time from 0 up.
    if (elapsedUnits >= duration)
        return target;
    auto mix = [&](int b, int t) {
        // From 210 towards 0, 25 of 100 units give 210 - 52.5 = 157.5, cut to 157.
        const double v = b - double(elapsedUnits) * double(b - t) / double(duration);
        return std::clamp(int(std::trunc(v)), 0, 255);
    };
    return QColor(mix(background.red(), target.red()), mix(background.green(), target.green()),
                  mix(background.blue(), target.blue()));
}

QColor shadowColor(const QColor& background)
{
    return QColor(std::max(0, background.red() - 50), std::max(0, background.green() - 50),
                  std::max(0, background.blue() - 50));
}

} // namespace fader
