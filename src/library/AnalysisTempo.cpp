#include "library/AnalysisTempo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr double kCoarseStep = 0.0008; // ratio between neighbouring tempos of step 1
constexpr double kWindowSeconds = 12.0;
constexpr int kCoarseBins = 48;
constexpr double kFineSpan = 0.0016;   // step 2 searches this ratio either side
constexpr double kFineStep = 0.00002;
constexpr int kFineBins = 96;
// A candidate within this fraction of a period from a grid beat lies on the grid.
constexpr double kOnGrid = 0.07;
// The best tempo's score against the octave's median score: random onsets (measured
// on generated ones) stay below 2, steady drums reach 10 and more.
constexpr double kMinContrast = 3.0;
// The share of the candidates' weight that must lie on the grid, and how many of them:
// with random onsets about 2 x kOnGrid would.
constexpr double kMinOnGridShare = 0.2;
constexpr int kMinOnGridCount = 8;
// One strong hit must not outweigh a bar of ordinary ones.
constexpr double kMaxRelativeWeight = 5.0;

struct PhasePeak {
    double score = 0.0;
    double phase = 0.0; // 0..1 of a period after the origin
};

// Folds the candidates onto one period and finds the strongest phase: the smoothed
// histogram's maximum less its mean.  hist is scratch space.
PhasePeak strongestPhase(std::span<const BeatCandidate> c, double origin, double period, int bins,
                         std::vector<double>& hist)
{
    hist.assign(size_t(bins), 0.0);
    for (const BeatCandidate& b : c) {
        double x = (b.time - origin) / period;
        x -= std::floor(x);
        const double pos = x * bins;
        const int i = std::min(int(pos), bins - 1);
        const double f = pos - i;
        hist[size_t(i)] += b.weight * (1.0 - f);
        hist[size_t((i + 1) % bins)] += b.weight * f;
    }
    PhasePeak best;
    double total = 0.0;
    double top = -1.0;
    int topBin = 0;
    for (int i = 0; i < bins; ++i) {
        const double v = hist[size_t((i + bins - 1) % bins)] + 2.0 * hist[size_t(i)] + hist[size_t((i + 1) % bins)];
        total += v;
        if (v > top) {
            top = v;
            topBin = i;
        }
    }
    best.score = top - total / bins;
    best.phase = double(topBin) / bins;
    return best;
}

struct Line {
    double period = 0.0;
    double origin = 0.0;
    double onGridWeight = 0.0;
    int onGridCount = 0;
};

// The weighted least-squares line through (beat number, time) of the candidates near
// the grid (origin, period).
Line fitLine(std::span<const BeatCandidate> c, double origin, double period)
{
    double s = 0, sk = 0, st = 0, skk = 0, skt = 0;
    Line line { period, origin, 0.0, 0 };
    for (const BeatCandidate& b : c) {
        const double k = std::round((b.time - origin) / period);
        const double d = b.time - (origin + k * period);
        if (std::abs(d) > kOnGrid * period)
            continue;
        s += b.weight;
        sk += b.weight * k;
        st += b.weight * b.time;
        skk += b.weight * k * k;
        skt += b.weight * k * b.time;
        line.onGridWeight += b.weight;
        ++line.onGridCount;
    }
    const double det = s * skk - sk * sk;
    if (line.onGridCount >= 2 && det > 1e-9) {
        const double p = (s * skt - sk * st) / det;
        // A line through a few stray points can tilt far; keep the grid it came from.
        if (std::abs(p / period - 1.0) < 0.01) {
            line.period = p;
            line.origin = (st - p * sk) / s;
        }
    }
    return line;
}

// The weight of the candidates on the even and on the odd beats of a grid.
std::pair<double, double> evenOddWeight(std::span<const BeatCandidate> c, double origin, double period)
{
    double even = 0.0, odd = 0.0;
    for (const BeatCandidate& b : c) {
        const double k = std::round((b.time - origin) / period);
        if (std::abs(b.time - (origin + k * period)) > kOnGrid * period)
            continue;
        (std::fmod(std::abs(k), 2.0) < 0.5 ? even : odd) += b.weight;
    }
    return { even, odd };
}

// The low band's rise at time t, between its blocks.  Rise b is the step between the
// RMS of two windows centred half a block before and after (b - 0.5) blocks.
double riseAt(const LowBandFlux& f, double t)
{
    const double x = t / f.blockSeconds + 0.5;
    if (x < 0.0)
        return 0.0;
    const size_t i = size_t(x);
    if (i + 1 >= f.rise.size())
        return 0.0;
    const double frac = x - double(i);
    return f.rise[i] * (1.0 - frac) + f.rise[i + 1] * frac;
}

double riseOnGrid(const LowBandFlux& f, double beat, double period, double from, double to, int& beats)
{
    double sum = 0.0;
    beats = 0;
    for (double t = beat + std::ceil((from - beat) / period) * period; t <= to; t += period) {
        sum += riseAt(f, t);
        ++beats;
    }
    return sum;
}

// Step 4: which quarter of a beat the grid's phase lies on, from the low band, when it
// has beats of its own.  The onsets place the grid more finely than the low band's
// smoothed blocks do, so only whole quarters are taken from it.
double alignToLowBand(const LowBandFlux& f, double beat, double period, double from, double to)
{
    if (f.rise.size() < 2 || f.blockSeconds <= 0.0)
        return beat;
    double mean = 0.0;
    for (float r : f.rise)
        mean += r;
    mean /= double(f.rise.size());

    // Each quarter is scored at its best placement within 30 ms, so that a low band a
    // little late or early against the onsets still counts whole.
    constexpr double kReach = 0.03;
    constexpr double kStep = 0.001;
    std::array<double, 4> score {};
    int beats = 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
        score[size_t(quarter)] = -1.0;
        for (double d = -kReach; d <= kReach + 1e-9; d += kStep)
            score[size_t(quarter)]
                = std::max(score[size_t(quarter)], riseOnGrid(f, beat + quarter * period / 4.0 + d, period, from, to, beats));
    }
    const auto best = std::max_element(score.begin(), score.end());
    // No kick to go by (the low band rises on the grid hardly more than anywhere), or
    // no clear preference: the onsets' phase stays.
    if (beats == 0 || *best < 3.0 * mean * beats || *best < 1.25 * score[0])
        return beat;
    return beat + double(best - score.begin()) * period / 4.0;
}

} // namespace

double firstBeatFrom(double anyBeat, double bpm, double start)
{
    if (bpm <= 0.0)
        return 0.0;
    const double period = 60.0 / bpm;
    const double k = std::ceil((start - kFirstBeatSlack - anyBeat) / period);
    return std::max(0.0, anyBeat + k * period);
}

BeatGrid fitBeatGrid(std::span<const BeatCandidate> all, double audibleStart, double audibleEnd, const TempoRange& range,
                     const LowBandFlux& lowBand)
{
    // The candidates of the audible part, time-ordered, their weights evened out.
    std::vector<BeatCandidate> c;
    for (const BeatCandidate& b : all)
        if (b.weight > 0.0 && b.time >= audibleStart - 0.1 && b.time <= audibleEnd + 0.1)
            c.push_back(b);
    if (int(c.size()) < kMinOnGridCount || audibleEnd - audibleStart < 2.0)
        return {};
    std::sort(c.begin(), c.end(), [](const BeatCandidate& a, const BeatCandidate& b) { return a.time < b.time; });
    std::vector<double> weights;
    for (const BeatCandidate& b : c)
        weights.push_back(b.weight);
    std::nth_element(weights.begin(), weights.begin() + std::ptrdiff_t(weights.size() / 2), weights.end());
    const double median = weights[weights.size() / 2];
    double totalWeight = 0.0;
    for (BeatCandidate& b : c) {
        b.weight = std::min(b.weight / median, kMaxRelativeWeight);
        totalWeight += b.weight;
    }

    // Step 1: one octave from the range's lowest tempo, scored on windows.
    std::vector<std::span<const BeatCandidate>> windows;
    for (size_t i = 0; i < c.size();) {
        const double end = c[i].time + kWindowSeconds;
        size_t j = i;
        while (j < c.size() && c[j].time < end)
            ++j;
        windows.emplace_back(c.data() + i, j - i);
        i = j;
    }
    std::vector<double> hist;
    const double lowest = range.minBpm;
    double coarseBpm = 0.0;
    double coarseScore = -1.0;
    std::vector<double> scores;
    for (double bpm = lowest; bpm < 2.0 * lowest; bpm *= 1.0 + kCoarseStep) {
        const double period = 60.0 / bpm;
        double score = 0.0;
        for (const auto& w : windows)
            score += strongestPhase(w, w.front().time, period, kCoarseBins, hist).score;
        scores.push_back(score);
        if (score > coarseScore) {
            coarseScore = score;
            coarseBpm = bpm;
        }
    }

    // A beat stands out of the octave's scores; random onsets score about alike.
    std::nth_element(scores.begin(), scores.begin() + std::ptrdiff_t(scores.size() / 2), scores.end());
    const double typical = scores[scores.size() / 2];
    if (!(coarseScore > kMinContrast * typical))
        return {};

    // Step 2: finer, one phase for the whole song.
    const double origin = c.front().time;
    PhasePeak fine;
    double fineBpm = coarseBpm;
    fine.score = -1.0;
    for (double bpm = coarseBpm * (1.0 - kFineSpan); bpm <= coarseBpm * (1.0 + kFineSpan); bpm *= 1.0 + kFineStep) {
        const PhasePeak p = strongestPhase(c, origin, 60.0 / bpm, kFineBins, hist);
        if (p.score > fine.score) {
            fine = p;
            fineBpm = bpm;
        }
    }

    // Step 3: the least-squares grid, twice (the first fit may take in or leave out a
    // few candidates near the edges of the tolerance).
    Line line { 60.0 / fineBpm, origin + fine.phase * 60.0 / fineBpm, 0.0, 0 };
    for (int pass = 0; pass < 3; ++pass)
        line = fitLine(c, line.origin, line.period);
    if (line.onGridCount < kMinOnGridCount || line.onGridWeight < kMinOnGridShare * totalWeight)
        return {};

    double bpm = 60.0 / line.period;
    double period = line.period;
    double beat = alignToLowBand(lowBand, line.origin, line.period, audibleStart, audibleEnd);
    const double folded = foldTempo(bpm, range);
    // Halved: every other beat of the grid stays, the stronger of the two sets.
    for (; folded < bpm * 0.75; bpm /= 2.0) {
        const auto [even, odd] = evenOddWeight(c, beat, period);
        if (odd > even)
            beat += period;
        period *= 2.0;
    }
    for (; folded > bpm * 1.5; bpm *= 2.0)
        period /= 2.0;
    return BeatGrid { 60.0 / period, firstBeatFrom(beat, 60.0 / period, audibleStart) };
}
