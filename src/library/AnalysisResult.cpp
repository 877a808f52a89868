#include "library/AnalysisResult.h"

#include "library/AnalysisTempo.h"

#include <algorithm>
#include <cmath>

namespace {

// Tempos a range may begin at; beyond them no music a DJ mixes has its beat.
constexpr std::uint32_t kLowestMinBpm = 30;
constexpr std::uint32_t kHighestMinBpm = 300;

} // namespace

TempoRange TempoRange::fromSettings(std::uint32_t minBpm, std::uint32_t maxBpm)
{
    TempoRange range;
    if (minBpm < kLowestMinBpm || minBpm > kHighestMinBpm || maxBpm <= minBpm)
        return range;
    range.minBpm = minBpm;
    range.maxBpm = std::min<double>(maxBpm, 2.0 * minBpm);
    return range;
}

double foldTempo(double bpm, const TempoRange& range)
{
    if (!(bpm > 0.0) || !std::isfinite(bpm))
        return 0.0;
    while (bpm > range.maxBpm)
        bpm /= 2.0;
    while (bpm < range.minBpm)
        bpm *= 2.0;
    // A range narrower than an octave leaves a gap above its top: take the nearer side.
    if (bpm > range.maxBpm && range.minBpm / (bpm / 2.0) < bpm / range.maxBpm)
        bpm /= 2.0;
    return bpm;
}

AnalysisResult refoldResult(const AnalysisResult& result, const TempoRange& range)
{
    AnalysisResult out = result;
    if (result.bpm <= 0.0)
        return out;
    out.bpm = foldTempo(result.bpm, range);
    // A faster grid holds every beat of the slower one, and maybe one before the first.
    if (out.bpm > result.bpm * 1.5)
        out.firstBeat = firstBeatFrom(result.firstBeat, out.bpm, result.start);
    return out;
}
