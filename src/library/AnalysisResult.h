#pragma once
// What the analysis of one song finds, and the tempo range a tempo is folded into.
//
// Times are seconds from the song's first sample (the decoder's gapless start), levels
// in dBFS and LUFS.  A song that is silence throughout has no tempo, no loudness, no
// peak and an empty audible span (start == end == 0).

#include "library/WaveformOverview.h"

#include <cstdint>
#include <optional>
#include <vector>

// The octave a detected tempo is folded into, in BPM.  The settings keep it as MinBpm
// and MaxBpm ("Configuration Options"); a range wider than an octave is narrowed to one
// (a tempo and its double would both fit, and the analysis could not tell which is
// meant), one that is empty becomes the default.
struct TempoRange {
    double minBpm = 88.0;
    double maxBpm = 175.0;

    static TempoRange fromSettings(std::uint32_t minBpm, std::uint32_t maxBpm);
    bool operator==(const TempoRange&) const = default;
};

// A tempo brought into the range by doubling or halving it.  A range narrower than an
// octave leaves a gap (175 to 176 BPM in 88..175): a tempo in it stays on the nearer
// side (by ratio), outside the range by less than the gap.  0 stays 0.
double foldTempo(double bpm, const TempoRange& range);

// The analysis's version: a stored result made by another version is made again.
inline constexpr int kAnalysisVersion = 1;

struct AnalysisResult {
    double bpm = 0.0;       // 0: no steady beat found
    double firstBeat = 0.0; // s, the first beat of the grid at or after the audible start
    std::optional<double> loudness; // integrated loudness, LUFS; none for silence
    std::optional<double> peak;     // sample peak, dBFS; none for digital silence
    double start = 0.0;     // s, where the music first rises above the silence threshold
    double end = 0.0;       // s, where it last falls below it
    double duration = 0.0;  // s, the whole decoded song
    WaveformOverview overview; // kOverviewColumns columns, or none for an empty song

    bool silent() const { return end <= start; }
    bool operator==(const AnalysisResult&) const = default;
};

// The same grid with its tempo folded into another range: the first beat is the grid's
// first beat at or after the audible start at the new tempo.  Results are stored as
// made; a lookup under another range re-folds them instead of analysing again.
AnalysisResult refoldResult(const AnalysisResult& result, const TempoRange& range);
