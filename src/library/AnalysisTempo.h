#pragma once
// A constant-tempo beat grid fitted over a whole song.
//
// The input is the song's beat candidates: onset times with their strength, as the
// onset detector found them.  The fit runs in three steps:
//   1. every tempo of one octave (the range's lowest tempo up to its double), in steps of
//      0.08 %, is scored on windows of 12 s: in each window the candidates are folded
//      onto one beat period and the strongest phase counts, less the average (so that
//      a tempo is not favoured for merely having more grid points).  Scoring windows
//      separately lets a song drift a little or change its phase at a break;
//   2. around the best tempo, finer steps are scored with one phase for the whole song;
//   3. the candidates that fall near that grid give its period and phase by a weighted
//      least-squares line through (beat number, time).
//   4. the grid's phase is checked against the low band (the kick drum's): of the grid
//      and the grids an eighth or a sixteenth later, the one on which the low band rises
//      most, placed to the low band's 5 ms blocks.  Spectral onsets cannot tell the kick
//      on the beat from a hi-hat between beats; the low band can.
// The tempo is then folded into the range.  A song whose candidates do not line up on
// any grid (speech, ambient sound, too few onsets) gets no tempo.
//
// Pure functions; the pipeline (AnalysisPipeline.h) feeds them.

#include "library/AnalysisResult.h"

#include <span>

struct BeatCandidate {
    double time = 0.0;   // s
    double weight = 0.0; // onset strength, > 0
};

// The low band's rise per block: the positive step of its RMS from the block before.
struct LowBandFlux {
    std::span<const float> rise;
    double blockSeconds = 0.005;
};
inline constexpr double kLowBandBlockSeconds = 0.005;
inline constexpr double kLowBandHz = 150.0;

struct BeatGrid {
    double bpm = 0.0;       // 0: no grid found
    double firstBeat = 0.0; // s
};

// A beat this much before the audible start still counts as the first beat: onset
// times carry a few milliseconds of detection error.
inline constexpr double kFirstBeatSlack = 0.03; // s

// Fits the grid to the candidates between the audible start and end.
BeatGrid fitBeatGrid(std::span<const BeatCandidate> candidates, double audibleStart, double audibleEnd,
                     const TempoRange& range, const LowBandFlux& lowBand = {});

// The first beat at or after start (less kFirstBeatSlack) of the grid through anyBeat.
double firstBeatFrom(double anyBeat, double bpm, double start);
