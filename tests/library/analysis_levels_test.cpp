// The audible span of a song from its 10 ms blocks, and the waveform overview.

#include "library/AnalysisLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Blocks of power: silence (digital zero) with music (-20 dBFS) from block `from` to
// block `to` (excluded), and single loud blocks at the given places.
std::vector<float> blocks(int count, int from, int to, std::vector<int> clicks = {}, float music = 0.01f)
{
    std::vector<float> p(size_t(count), 0.0f);
    for (int i = from; i < to; ++i)
        p[size_t(i)] = music;
    for (int c : clicks)
        p[size_t(c)] = 0.5f;
    return p;
}

} // namespace

TEST(AudibleSpan, MusicBetweenSilencesAndClicksInThem)
{
    struct Case {
        const char* what;
        std::vector<float> power;
        double start, end;
    };
    const Case cases[] = {
        { "music throughout", blocks(1000, 0, 1000), 0.0, 10.0 },
        { "a silent head and tail", blocks(1000, 250, 900), 2.5, 9.0 },
        { "a click in the head", blocks(1000, 250, 900, { 30 }), 2.5, 9.0 },
        { "two clicks side by side in the tail", blocks(1000, 250, 900, { 950, 951 }), 2.5, 9.0 },
        { "a run just long enough counts", blocks(1000, 500, 500 + kMinAudibleRun), 5.0, 5.0 + kMinAudibleRun * 0.01 },
        { "a run just too short does not", blocks(1000, 500, 500 + kMinAudibleRun - 1), 0.0, 0.0 },
        { "silence", blocks(500, 0, 0), 0.0, 0.0 },
        { "nothing", {}, 0.0, 0.0 },
        // -60 dBFS is the threshold: 1e-6 in power.  Just below it is silence.
        { "below the threshold", blocks(1000, 100, 900, {}, 0.9e-6f), 0.0, 0.0 },
        { "above the threshold", blocks(1000, 100, 900, {}, 1.1e-6f), 1.0, 9.0 },
    };
    for (const Case& c : cases) {
        const AudibleSpan span = findAudibleSpan(c.power);
        EXPECT_NEAR(span.start, c.start, 1e-9) << c.what;
        EXPECT_NEAR(span.end, c.end, 1e-9) << c.what;
    }
}

TEST(WaveformOverview, PeaksOfEqualSlices)
{
    // 3000 blocks: each point takes three; the loud block lands in its point only.
    std::vector<float> peaks(3000, 0.25f);
    peaks[1501] = 1.0f;
    const auto wave = waveformOverview(peaks);
    ASSERT_EQ(wave.size(), size_t(kWaveformPoints));
    EXPECT_EQ(wave[500], 255);
    EXPECT_EQ(wave[499], 64);
    EXPECT_EQ(wave[501], 64);

    // Fewer blocks than points: each block stands for several points, none is empty.
    const std::vector<float> few { 0.0f, 1.0f };
    const auto short_ = waveformOverview(few);
    ASSERT_EQ(short_.size(), size_t(kWaveformPoints));
    EXPECT_EQ(short_.front(), 0);
    EXPECT_EQ(short_.back(), 255);

    EXPECT_TRUE(waveformOverview({}).empty());
}
