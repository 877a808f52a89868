#pragma once
// The level side of the analysis: where the music is audible, and the waveform overview.
//
// Both work on the song cut into short blocks (kLevelBlockSeconds): each block's mean
// square over all its samples (its power) and its largest absolute sample (its peak).
// A block is audible when its power lies above the silence threshold; the music starts
// at the first run of audible blocks that lasts kMinAudibleRun and ends at the end of
// the last such run, so a click or a crackle in the silence, which lifts a block or
// two, does not count.
//
// Pure functions; the pipeline (AnalysisPipeline.h) feeds them.

#include "library/AnalysisResult.h"

#include <cstdint>
#include <span>
#include <vector>

inline constexpr double kLevelBlockSeconds = 0.01;
inline constexpr double kSilenceThresholdDb = -60.0; // dBFS of a block's RMS
inline constexpr int kMinAudibleRun = 10;            // blocks: 100 ms

struct AudibleSpan {
    double start = 0.0; // s
    double end = 0.0;   // s; equal to start when nothing is audible
};

AudibleSpan findAudibleSpan(std::span<const float> blockPower, double blockSeconds = kLevelBlockSeconds,
                            double thresholdDb = kSilenceThresholdDb);

// The overview from the blocks' power and peak (as many of each): column i of the
// blocks holds the largest block peak in it and the RMS of its blocks, 0..255 for
// 0..full scale.  Fewer blocks than columns: a block stands for several columns.  Empty
// for no blocks.
WaveformOverview makeWaveformOverview(std::span<const float> blockPower, std::span<const float> blockPeak,
                                      int columns = kOverviewColumns);
