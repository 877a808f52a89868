// The end of a card's mix: exact below full scale, rounded-off peaks above it.

#include "audio/PeakLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr std::uint32_t kRate = 44100;

// Interleaved stereo: a sine of peak `level` (in 16-bit units) on both sides.
std::vector<float> sine(double hz, double level, PcmFrames frames, PcmFrames from = 0)
{
    std::vector<float> out(std::size_t(frames) * 2);
    for (PcmFrames i = 0; i < frames; ++i)
        out[2 * i] = out[2 * i + 1] = float(level * std::sin(2 * std::numbers::pi * hz * (i + from) / kRate));
    return out;
}

std::vector<std::int16_t> run(PeakLimiter& limiter, const std::vector<float>& in)
{
    std::vector<std::int16_t> out(in.size());
    // In the card's passes of 1024 frames, the last one shorter.
    for (std::size_t at = 0; at < in.size(); at += 2048) {
        const std::size_t n = std::min<std::size_t>(2048, in.size() - at);
        limiter.process(in.data() + at, out.data() + at, PcmFrames(n / 2));
    }
    return out;
}

} // namespace

TEST(PeakLimiter, BelowFullScaleItOnlyRounds)
{
    struct Case {
        float in;
        std::int16_t out;
    };
    const Case cases[] = {
        { 0.0f, 0 },           { 0.4f, 0 },          { 0.5f, 1 },          { -0.5f, -1 },        { 1234.49f, 1234 },
        { -1234.5f, -1235 },   { 32766.6f, 32767 },  { 32767.0f, 32767 },  { 32767.49f, 32767 }, { -32768.0f, -32768 },
        { -32768.4f, -32768 }, { -32767.6f, -32768 },
    };
    PeakLimiter limiter(kRate);
    for (const Case& c : cases) {
        const float in[2] = { c.in, -c.in / 2 };
        std::int16_t out[2] = {};
        limiter.process(in, out, 1);
        EXPECT_EQ(out[0], c.out) << c.in;
        EXPECT_EQ(limiter.gain(), 1.0f) << c.in;
    }
}

TEST(PeakLimiter, PeaksBeyondFullScaleKeepTheirShapeAndTheGainComesBack)
{
    // Half a second of 100 Hz at twice full scale, then a second at half of it.
    PeakLimiter limiter(kRate);
    std::vector<float> in = sine(100, 2 * 32767.0, kRate / 2);
    const std::vector<float> quiet = sine(100, 0.5 * 32767.0, kRate, kRate / 2);
    in.insert(in.end(), quiet.begin(), quiet.end());
    const std::vector<std::int16_t> out = run(limiter, in);

    // Only the rise of the first peak is held at full scale, from 30 degrees to 90 (74
    // frames); clipping would hold every peak there, two thirds of the loud half second.
    int flat = 0;
    for (std::size_t i = 2; i < std::size_t(kRate / 2) * 2; ++i)
        flat += (out[i] == 32767 || out[i] == -32768) && out[i] == out[i - 2];
    EXPECT_LE(flat, 2 * 73);
    // From the first peak on, the sine at half its level, bit for bit but for rounding.
    for (std::size_t f = 111; f < std::size_t(kRate / 2); ++f)
        ASSERT_NEAR(out[2 * f], in[2 * f] / 2.0, 1.0) << f;
    // Held over the gaps between peaks, then released: back to exact within 0.4 s.
    for (std::size_t f = kRate / 2 + kRate * 4 / 10; f < std::size_t(kRate) * 3 / 2; ++f)
        ASSERT_EQ(out[2 * f], std::int16_t(std::lround(in[2 * f]))) << f;
    EXPECT_EQ(limiter.gain(), 1.0f);
    // The release has no steps: sample to sample, never more than the sine itself moves.
    for (std::size_t f = 111; f < std::size_t(kRate) * 3 / 2; ++f)
        ASSERT_LE(std::abs(out[2 * f] - out[2 * f - 2]), 2 * std::numbers::pi * 100 * 32767 / kRate + 2) << f;
}

TEST(PeakLimiter, PassesOfSilenceCountTowardsTheRelease)
{
    PeakLimiter limiter(kRate);
    run(limiter, sine(100, 3 * 32767.0, 4410));
    EXPECT_LT(limiter.gain(), 0.34f);
    limiter.rest(kRate / 2);
    EXPECT_EQ(limiter.gain(), 1.0f);
    const std::vector<float> in = sine(440, 30000.0, 4410);
    const std::vector<std::int16_t> out = run(limiter, in);
    for (std::size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], std::int16_t(std::lround(in[i]))) << i;
}
