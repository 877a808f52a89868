#pragma once
// The program's volume and pan laws, as pure functions.
//
// Volume 0..100 follows a logarithmic curve; the result is an attenuation in hundredths
// of a decibel (0 = full level, -10000 = silence), the unit the buffers are set in.  Pan
// -100..100 attenuates the opposite side by the same curve.

#include <cstdint>

// Hundredths of a decibel: 0 is unity gain, kSilentHundredthsDb and below are silence.
using HundredthsDb = std::int32_t;
inline constexpr HundredthsDb kSilentHundredthsDb = -10000;

// 0 for n = 0, otherwise 100 * ln(2n) / ln(200): 100 at 100, 86.92 at 50, 13.08 at 1.
double VolumeCurve(int n);

// Volume 0..100 (above 100 counts as 100, below 0 as 0) to an attenuation:
// 0 at 100, -1308 at 50, -8691 at 1, -10000 at 0.
HundredthsDb volumeToHundredthsDb(int volume);

// Pan -100..100 (clamped) to a signed attenuation: positive attenuates the left side,
// negative the right; 0 centre, +-50 gives +-1308, +-100 gives +-10000.
HundredthsDb panToHundredthsDb(int pan);

// Linear amplitude of an attenuation: 10^(h/2000); exactly 0 at or below -10000.
float hundredthsDbToGain(HundredthsDb h);

struct StereoGain {
    float left = 1.0f;
    float right = 1.0f;
    bool operator==(const StereoGain&) const = default;
};

// Left and right gains of a volume and pan attenuation: the volume applies to both
// sides, a positive pan attenuates the left side, a negative one the right side.
StereoGain stereoGain(HundredthsDb volume, HundredthsDb pan);
