#pragma once
// Pitch matching between the current and the next song: arithmetic and arming.
//
// A pitch bend is an offset in 1/10000 of a song's own rate.  A matched song plays
// with a bend of 40 per beat per minute of difference (0.4 %) and glides back to its own
// rate in steps of 10 (0.1 %) every 100 ms after the mix.

namespace pitch {

inline constexpr int kBendPerBpm = 40;
inline constexpr int kGlideStep = 10;
inline constexpr int kGlidePeriodMs = 100;
inline constexpr int kMaxMatchedDiff = 50; // BPM differences beyond +-50 are not matched

} // namespace pitch

// The frequency of a song of rate Hz played with a bend: the integer part of
// rate + rate * (-bend) * 0.0001, the factor in single precision.
// 44100 Hz with bend 80 gives 43747 Hz.
int pitchBentFrequency(int rate, int bend);

// The bend one glide step leaves: 10 closer to 0 (never past it).
int glideStep(int bend);

struct PitchArm {
    int m_nBpmDiff = 0;          // BPM of the next song minus BPM of the current one
    bool m_bPitchArmed = false;  // the next song is to be matched
    bool operator==(const PitchArm&) const = default;
};

// Arms matching for a mix from a song of fromBpm into one of toBpm.  A BPM of 0 means
// none was entered: such a pair is not matched, since the difference would be the other
// song's whole tempo.  A difference of 0 or beyond +-50 is not matched either.
PitchArm armPitchMatch(int fromBpm, int toBpm, bool pitchMatchOn);
