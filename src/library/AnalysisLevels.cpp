/*
 * Reduces per-block power and peak values to what is kept of a song's level. One function scans
 * the powers for long enough loud runs and returns times; the other squeezes both series into
 * 8-bit columns. Neither keeps state between calls.
 */
#include "library/AnalysisLevels.h"

#include <algorithm>
#include <cmath>

AudibleSpan findAudibleSpan(std::span<const float> blockPower, double blockSeconds, double thresholdDb)
{
    const double threshold = std::pow(10.0, thresholdDb / 10.0); // a power, not an amplitude
    const auto n = std::ptrdiff_t(blockPower.size());
    std::ptrdiff_t first = -1;
    std::ptrdiff_t last = -1;
    for (std::ptrdiff_t i = 0; i < n;) {
        if (blockPower[size_t(i)] <= threshold) {
            ++i;
            continue;
        }
        std::ptrdiff_t j = i;
        while (j < n && blockPower[size_t(j)] > threshold)
            ++j;
        if (j - i >= kMinAudibleRun) {
            if (first < 0)
                first = i;
            // j is one past the run, so a run of blocks 50 to 59 at 0.01 s spans 0.5 s to 0.6 s.
            last = j;
        }
        i = j;
    }
    if (first < 0)
        return {};
    return { double(first) * blockSeconds, double(last) * blockSeconds };
}

namespace {

std::uint8_t level(double amplitude)
{
    // The clamp keeps samples beyond full scale from overflowing the byte; 0.5 gives 128.
    return std::uint8_t(std::lround(std::clamp(amplitude, 0.0, 1.0) * 255.0));
}

} // namespace

WaveformOverview makeWaveformOverview(std::span<const float> blockPower, std::span<const float> blockPeak,
                                      int columns)
{
    WaveformOverview out;
    const size_t n = std::min(blockPower.size(), blockPeak.size());
    if (n == 0 || columns <= 0)
        return out;
    out.peak.reserve(size_t(columns));
    out.rms.reserve(size_t(columns));
    for (int c = 0; c < columns; ++c) {
        size_t from = size_t(c) * n / size_t(columns);
        size_t to = size_t(c + 1) * n / size_t(columns);
        // Gives a column at least one block, so the division below is never by zero: with 3 blocks
        // and 6 columns, column 0 spans 0 to 0 until this makes it 0 to 1.
        to = std::max(to, from + 1);
        from = std::min(from, n - 1);
        to = std::min(to, n);
        float peak = 0.0f;
        double power = 0.0;
        for (size_t i = from; i < to; ++i) {
            peak = std::max(peak, blockPeak[i]);
            power += blockPower[i];
        }
        const std::uint8_t p = level(peak);
        out.peak.push_back(p);
        // Never above the peak, which rounding a steady level (a square wave) could give.
        out.rms.push_back(std::min(p, level(std::sqrt(power / double(to - from)))));
    }
    return out;
}
