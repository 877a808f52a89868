#pragma once
// The main player's arithmetic: pitch, times and positions.  Pure functions, tested as
// tables.  The mix-length slider's arithmetic is the mix's own (mixing/MixArithmetic.h).

#include <cstdint>

namespace transport {

inline constexpr int kPitchCentre = 2000; // pitch slider 0..4000, top is faster
inline constexpr int kPitchMax = 4000;

// Deck frequency for a pitch slider position: song rate ± 20 %.
int pitchFrequency(int songRate, int sliderPosition);
// The pitch display: (2000 − position) × 0.008, ±16.00 at the ends, 0 at the centre.
double pitchDisplay(int sliderPosition);

// Minutes, seconds and hundredths of a time in ms, as the displays show them.
struct TimeParts {
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
    bool operator==(const TimeParts&) const = default;
};
TimeParts timeParts(std::uint32_t ms);

// Remaining whole seconds: the song's minutes and seconds less the elapsed ones
// (hundredths play no part).
int remainingSeconds(std::uint32_t lengthMs, std::uint32_t elapsedMs);

} // namespace transport
