/*
 * Turns the range hints of a LADSPA port into a control with a closed range, and maps its values
 * to whole slider positions and back. The description settles the given bounds first, then the
 * starting value, then any open end, because each step builds on the one before. Both slider
 * directions rely on controlSliderMax and clampControl, so they agree on the scale. Nothing is
 * stored between calls.
 */
#include "effects/LadspaControls.h"

#include <ladspa.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSliderSteps = 1000;

// Between lower and upper at fraction t, in equal ratios when logarithmic.
float between(float lower, float upper, float t, bool logarithmic)
{
    // Needs both bounds above zero, which the callers' logarithmic flag guarantees. Halfway
    // between 20 and 20000 this gives about 632, where the linear form gives 10010.
    if (logarithmic)
        return std::exp(std::log(lower) * (1 - t) + std::log(upper) * t);
    return lower + (upper - lower) * t;
}

} // namespace

LadspaControl describeLadspaControl(const LADSPA_Descriptor& descriptor, unsigned long port)
{
    LadspaControl c;
    c.port = port;
    c.name = QString::fromUtf8(descriptor.PortNames && descriptor.PortNames[port] ? descriptor.PortNames[port] : "");
    const LADSPA_PortRangeHint hint = descriptor.PortRangeHints ? descriptor.PortRangeHints[port]
                                                                : LADSPA_PortRangeHint { 0, 0, 0 };
    const LADSPA_PortRangeHintDescriptor h = hint.HintDescriptor;
    const float scale = LADSPA_IS_HINT_SAMPLE_RATE(h) ? float(kReferenceRate) : 1.0f;
    const bool hasLower = LADSPA_IS_HINT_BOUNDED_BELOW(h) && std::isfinite(hint.LowerBound);
    const bool hasUpper = LADSPA_IS_HINT_BOUNDED_ABOVE(h) && std::isfinite(hint.UpperBound);
    // A bound given as a multiple of the sample rate is scaled here: 0.5 becomes 22050. The 0 for
    // an open end is only a placeholder; hasLower and hasUpper tell it from a real bound.
    float lower = hasLower ? hint.LowerBound * scale : 0.0f;
    float upper = hasUpper ? hint.UpperBound * scale : 0.0f;
    if (hasLower && hasUpper && lower > upper)
        std::swap(lower, upper);
    c.toggled = LADSPA_IS_HINT_TOGGLED(h);
    c.integer = LADSPA_IS_HINT_INTEGER(h);
    const bool logarithmic = LADSPA_IS_HINT_LOGARITHMIC(h) && hasLower && hasUpper && lower > 0;

    // The starting value; the fractions need both bounds.
    float initial = 0.0f;
    bool known = true;
    switch (h & LADSPA_HINT_DEFAULT_MASK) {
    case LADSPA_HINT_DEFAULT_MINIMUM: initial = lower; known = hasLower; break;
    case LADSPA_HINT_DEFAULT_MAXIMUM: initial = upper; known = hasUpper; break;
    case LADSPA_HINT_DEFAULT_LOW: initial = between(lower, upper, 0.25f, logarithmic); known = hasLower && hasUpper; break;
    case LADSPA_HINT_DEFAULT_MIDDLE: initial = between(lower, upper, 0.5f, logarithmic); known = hasLower && hasUpper; break;
    case LADSPA_HINT_DEFAULT_HIGH: initial = between(lower, upper, 0.75f, logarithmic); known = hasLower && hasUpper; break;
    case LADSPA_HINT_DEFAULT_0: initial = 0.0f; break;
    case LADSPA_HINT_DEFAULT_1: initial = 1.0f; break;
    case LADSPA_HINT_DEFAULT_100: initial = 100.0f; break;
    case LADSPA_HINT_DEFAULT_440: initial = 440.0f; break;
    default: known = false; break;
    }
    // A default that leans on a missing bound falls back to the lower bound, or with only an upper
    // bound to 0, lowered to that bound if it is negative.
    if (!known)
        initial = hasLower ? lower : hasUpper ? std::min(0.0f, upper) : 0.0f;

    if (c.toggled) {
        lower = 0.0f;
        upper = 1.0f;
    } else {
        // An open end lies four times as far from the starting value as the closed one,
        // or ten units away when the start is at the closed end.
        if (!hasLower && !hasUpper) {
            lower = initial - 10.0f;
            upper = initial + 10.0f;
        } else if (!hasUpper) {
            // With lower 0 and a start of 1 the upper end becomes 4, which puts the start at a
            // quarter of the range. A start at or below the closed end would leave no width, hence
            // the fixed ten units.
            upper = initial > lower ? lower + (initial - lower) * 4 : lower + 10.0f;
        } else if (!hasLower) {
            lower = initial < upper ? upper - (upper - initial) * 4 : upper - 10.0f;
        }
    }
    c.lower = lower;
    c.upper = upper;
    c.logarithmic = logarithmic && !c.toggled;
    // Comes last because clampControl reads the range and the flags set above. It also makes the
    // start whole for an integer control, or one of the two ends for a toggle.
    c.initial = clampControl(c, initial);
    return c;
}

float clampControl(const LadspaControl& c, float value)
{
    // Must come before the clamp, which would let a NaN through because it compares false with
    // both bounds.
    if (!std::isfinite(value))
        value = c.lower;
    value = std::clamp(value, c.lower, c.upper);
    if (c.toggled)
        return value > 0.5f * (c.lower + c.upper) ? c.upper : c.lower;
    if (c.integer) {
        const float whole = std::round(value);
        // Rounding can step out of a fractional range. With bounds 1.2 and 3.7, 1.2 rounds to 1
        // and is raised to 2, while 3.7 rounds to 4 and is lowered to 3.
        return whole < c.lower ? std::ceil(c.lower) : whole > c.upper ? std::floor(c.upper) : whole;
    }
    return value;
}

int controlSliderMax(const LadspaControl& c)
{
    if (c.toggled)
        return 1;
    // A whole-number control with few values gets one step per value.
    const float values = std::floor(c.upper) - std::ceil(c.lower);
    // A range of 0 to 5 gives 5, so positions 0 to 5 stand for six values. A range with no whole
    // number in it, such as 1.2 to 1.8, comes out negative and is raised to 0.
    if (c.integer && !c.logarithmic && values < float(kSliderSteps))
        return std::max(0, int(values));
    return kSliderSteps;
}

int controlToSlider(const LadspaControl& c, float value)
{
    value = clampControl(c, value);
    const int steps = controlSliderMax(c);
    if (c.toggled)
        return value > c.lower ? 1 : 0;
    if (c.upper <= c.lower || steps == 0)
        return 0;
    // One step per value always means fewer than kSliderSteps steps, so this comparison tells the
    // two scales apart.
    if (c.integer && steps != kSliderSteps)
        return int(std::lround(value - std::ceil(c.lower)));
    const float t = c.logarithmic ? std::log(value / c.lower) / std::log(c.upper / c.lower)
                                  : (value - c.lower) / (c.upper - c.lower);
    return std::clamp(int(std::lround(t * float(steps))), 0, steps);
}

float controlFromSlider(const LadspaControl& c, int position)
{
    const int steps = controlSliderMax(c);
    position = std::clamp(position, 0, steps);
    if (c.toggled)
        return position ? c.upper : c.lower;
    if (c.integer && steps != kSliderSteps)
        return std::ceil(c.lower) + float(position);
    if (steps == 0)
        return c.lower;
    // Clamped again because the logarithm and exponential can land slightly outside the bounds,
    // and integer controls need a whole value.
    return clampControl(c, between(c.lower, c.upper, float(position) / float(steps), c.logarithmic));
}

QString controlValueText(const LadspaControl& c, float value)
{
    if (c.toggled)
        return value > c.lower ? QStringLiteral("on") : QStringLiteral("off");
    if (c.integer)
        return QString::number(std::lround(value));
    // About three significant digits; whole hundreds and more without decimals.
    const float size = std::abs(value);
    if (size < 1)
        return QString::number(double(value), 'g', 3);
    return QString::number(double(value), 'f', size >= 100 ? 0 : size >= 10 ? 1 : 2);
}
