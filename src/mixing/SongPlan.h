#pragma once
// How the automatic mix uses a song's analysis, under the options SkipSilence,
// LevelLoudness and TargetLoudness: where the song starts, where its music ends (the
// mix starts StartMixTime seconds before that), whether it is skipped as silence, and
// the gain that brings it to the target loudness.
//
// A song not analysed yet, or whose analysis failed, plays as its file is: from its
// first sample to its last, at its own level.

#include "library/AnalysisResult.h"

#include <cstdint>
#include <optional>

struct AppSettings;

struct SongPlan {
    bool silent = false;                // all silence: skipped like an unplayable entry
    std::uint32_t startMs = 0;          // its audible start; a stored cue point wins over it
    std::optional<std::uint32_t> endMs; // its audible end; none: the file's end
    float gain = 1.0f;                  // linear, before the equalizer; exactly 1 when not levelled
};

// The gain, in dB, that brings a song of `loudness` LUFS to targetLufs, limited so that
// its sample peak stays at or below -1 dBFS and the gain at or below +12 dB.  A louder
// song is turned down as far as it takes.  0 for a song without loudness (silence).
double levellingGainDb(std::optional<double> loudness, std::optional<double> peak, double targetLufs);

inline constexpr double kLevellingPeakCeilingDb = -1.0;
inline constexpr double kLevellingMaxBoostDb = 12.0;

SongPlan planSong(const std::optional<AnalysisResult>& analysis, const AppSettings& settings);
