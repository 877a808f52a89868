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

TEST(WaveformOverview, PeakAndRmsOfEqualSlices)
{
    // 3000 blocks of a sine at half scale (power 1/8): each column takes three; one loud
    // block lifts its column's peak, and its RMS by a third of its power.
    std::vector<float> power(3000, 0.125f), peak(3000, 0.5f);
    peak[1501] = 1.0f;
    power[1501] = 0.5f;
    const WaveformOverview o = makeWaveformOverview(power, peak);
    ASSERT_EQ(o.columns(), kOverviewColumns);
    ASSERT_EQ(o.rms.size(), o.peak.size());
    EXPECT_EQ(o.peak[500], 255);
    EXPECT_EQ(o.rms[500], 128); // sqrt((0.125 + 0.125 + 0.5) / 3) = 0.5
    EXPECT_EQ(o.peak[499], 128);
    EXPECT_EQ(o.rms[499], 90); // 0.354
    EXPECT_EQ(o.peak[501], 128);

    // Fewer blocks than columns: each block stands for several columns, none is empty.
    const std::vector<float> fewPower { 0.0f, 1.0f }, fewPeak { 0.0f, 1.0f };
    const WaveformOverview few = makeWaveformOverview(fewPower, fewPeak);
    ASSERT_EQ(few.columns(), kOverviewColumns);
    EXPECT_EQ(few.peak.front(), 0);
    EXPECT_EQ(few.peak.back(), 255);
    // A steady full-scale level (a square wave): RMS equals the peak, never above it.
    EXPECT_EQ(few.rms.back(), 255);

    EXPECT_TRUE(makeWaveformOverview({}, {}).empty());
}

TEST(WaveformOverview, TheStoredFormReadsBackOrIsRefusedWhole)
{
    WaveformOverview o;
    o.peak = { 0, 200, 255, 40 };
    o.rms = { 0, 141, 255, 12 };
    const QByteArray blob = encodeOverview(o);
    EXPECT_EQ(blob.size(), 6 + 2 * 4);
    EXPECT_EQ(decodeOverview(blob), o);
    EXPECT_EQ(decodeOverview(encodeOverview({})), WaveformOverview {});

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray rmsAbovePeak = blob;
    rmsAbovePeak[6 + 4 + 3] = char(41);
    QByteArray countTooLarge = blob;
    countTooLarge[4] = char(5);
    QByteArray otherVersion = blob;
    otherVersion[3] = char(2);
    const Case damaged[] = {
        { "nothing", {} },
        { "cut short", blob.left(blob.size() - 1) },
        { "a byte too many", blob + 'x' },
        { "a count the bytes do not hold", countTooLarge },
        { "another layout", otherVersion },
        { "not an overview", QByteArray("peaks of a song") },
        { "an RMS above its peak", rmsAbovePeak },
        { "more columns than kept", QByteArray("SWO\x01\x01\x10", 6) + QByteArray(2 * 4097, '\0') },
    };
    for (const Case& c : damaged)
        EXPECT_FALSE(decodeOverview(c.bytes)) << c.what;
}
