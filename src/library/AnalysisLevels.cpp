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
            last = j;
        }
        i = j;
    }
    if (first < 0)
        return {};
    return { double(first) * blockSeconds, double(last) * blockSeconds };
}

std::vector<std::uint8_t> waveformOverview(std::span<const float> blockPeak, int points)
{
    std::vector<std::uint8_t> out;
    if (blockPeak.empty() || points <= 0)
        return out;
    out.reserve(size_t(points));
    const size_t n = blockPeak.size();
    for (int p = 0; p < points; ++p) {
        size_t from = size_t(p) * n / size_t(points);
        size_t to = size_t(p + 1) * n / size_t(points);
        // Fewer blocks than points: a block stands for several points.
        to = std::max(to, from + 1);
        from = std::min(from, n - 1);
        to = std::min(to, n);
        float peak = 0.0f;
        for (size_t i = from; i < to; ++i)
            peak = std::max(peak, blockPeak[i]);
        out.push_back(std::uint8_t(std::lround(std::clamp(peak, 0.0f, 1.0f) * 255.0f)));
    }
    return out;
}
