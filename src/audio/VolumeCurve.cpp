#include "audio/VolumeCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

double VolumeCurve(int n)
{
    if (n <= 0)
        return 0.0;
    // ln(1.05441190308268) = ln(200) / 100, so this is 100 * ln(2n) / ln(200).
    return std::log(2.0 * n) / std::log(1.05441190308268);
}

HundredthsDb volumeToHundredthsDb(int volume)
{
    const int v = std::clamp(volume, 0, 100);
    // Truncated toward zero, as the attenuation has always been computed.
    return static_cast<HundredthsDb>((VolumeCurve(v) - 100.0) * 100.0);
}

HundredthsDb panToHundredthsDb(int pan)
{
    const int p = std::clamp(pan, -100, 100);
    const auto x = static_cast<HundredthsDb>((100.0 - VolumeCurve(100 - std::abs(p))) * 100.0);
    return p >= 0 ? x : -x;
}

float hundredthsDbToGain(HundredthsDb h)
{
    if (h <= kSilentHundredthsDb)
        return 0.0f;
    if (h >= 0)
        return 1.0f;
    return static_cast<float>(std::pow(10.0, h / 2000.0));
}

StereoGain stereoGain(HundredthsDb volume, HundredthsDb pan)
{
    const float g = hundredthsDbToGain(volume);
    StereoGain out { g, g };
    // The side away from the pan is attenuated; the other side keeps the volume.
    if (pan > 0)
        out.left = hundredthsDbToGain(volume - pan);
    else if (pan < 0)
        out.right = hundredthsDbToGain(volume + pan);
    return out;
}
