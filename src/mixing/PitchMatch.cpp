/*
 * Computes bent frequencies, the shrinking of a bend and whether two tempos are matched.
 */
#include "mixing/PitchMatch.h"

#include <cstdlib>

int pitchBentFrequency(int rate, int bend)
{
    // Single precision on purpose: it decides the last hertz (43747, not 43747.2
    // rounded some other way).
    const float perTenThousand = 0.0001f;
    // A positive bend slows the song: one 2 BPM faster gets bend 80 and plays below its own rate.
    return static_cast<int>(static_cast<float>(rate) + static_cast<float>(rate * -bend) * perTenThousand);
}

int glideStep(int bend)
{
    if (bend < 0)
        return bend + pitch::kGlideStep < 0 ? bend + pitch::kGlideStep : 0;
    // A remainder below one step, such as 5, ends at 0 instead of swinging to -5.
    return bend - pitch::kGlideStep > 0 ? bend - pitch::kGlideStep : 0;
}

PitchArm armPitchMatch(int fromBpm, int toBpm, bool pitchMatchOn)
{
    PitchArm a;
    a.m_nBpmDiff = toBpm - fromBpm;
    a.m_bPitchArmed = pitchMatchOn && fromBpm > 0 && toBpm > 0 && a.m_nBpmDiff != 0
        && std::abs(a.m_nBpmDiff) <= pitch::kMaxMatchedDiff;
    return a;
}
