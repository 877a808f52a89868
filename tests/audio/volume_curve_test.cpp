/*
 * Checks the sound level arithmetic in stages: a 0 to 100 setting goes through a logarithmic
 * curve, the curve becomes an attenuation in hundredths of a decibel, and volume and pan together
 * become a linear gain for each side.
 */
#include "audio/VolumeCurve.h"

#include <gtest/gtest.h>

#include <initializer_list>

TEST(VolumeCurve, FollowsTheLogarithmicCurve)
{
    struct Case {
        int n;
        double curve;
    };
    for (const Case& c : { Case { 0, 0.0 }, Case { 1, 13.08 }, Case { 50, 86.92 }, Case { 100, 100.0 } })
        EXPECT_NEAR(VolumeCurve(c.n), c.curve, 0.005) << c.n;
}

namespace {

struct Case {
    int value;
    HundredthsDb expected;
};

void expectTable(HundredthsDb (*law)(int), std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(law(c.value), c.expected) << c.value;
}

} // namespace

TEST(VolumeCurve, VolumeBecomesAttenuationInHundredthsOfADecibel)
{
    // The attenuation is the curve's distance from 100, times 100: 50 gives 86.92, which is 13.08
    // short, so -1308. Settings beyond either end count as that end.
    expectTable(volumeToHundredthsDb,
                { { 0, -10000 }, { 1, -8691 }, { 50, -1308 }, { 99, -18 }, { 100, 0 }, { 250, 0 }, { -5, -10000 } });
}

TEST(VolumeCurve, PanAttenuatesTheOppositeSide)
{
    // The sign tells the side and the size follows the volume law: pan 50 leaves 100 - 50 for the
    // other side, hence 1308.
    expectTable(panToHundredthsDb,
                { { -150, -10000 }, { -100, -10000 }, { -50, -1308 }, { 0, 0 }, { 50, 1308 }, { 100, 10000 }, { 150, 10000 } });
}

TEST(VolumeCurve, StereoGainCombinesVolumeAndPan)
{
    struct Case {
        HundredthsDb volume;
        HundredthsDb pan;
        float left;
        float right;
    };
    // A gain is 10^(hundredths / 2000), so -2000 gives 0.1. With volume and pan both -2000 the
    // right side gets -4000, which is 0.01, while the left keeps 0.1.
    const Case cases[] = {
        { 0, 0, 1.0f, 1.0f },
        { -2000, 0, 0.1f, 0.1f },
        { -1308, 0, 0.22182f, 0.22182f },
        { 0, 10000, 0.0f, 1.0f },   // hard right: left silent
        { 0, -10000, 1.0f, 0.0f },  // hard left: right silent
        { 0, 1308, 0.22182f, 1.0f },
        { -2000, -2000, 0.1f, 0.01f },
        { -10000, 0, 0.0f, 0.0f },
        { -9000, 2000, 0.0f, 0.0000316f }, // below -100 dB is silence
    };
    for (const Case& c : cases) {
        const StereoGain g = stereoGain(c.volume, c.pan);
        EXPECT_NEAR(g.left, c.left, 1e-5) << c.volume << " " << c.pan;
        EXPECT_NEAR(g.right, c.right, 1e-5) << c.volume << " " << c.pan;
    }
}
