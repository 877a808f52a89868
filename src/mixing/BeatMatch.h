#pragma once
// Beat-matched mixes: the arithmetic.  The incoming song plays at exactly the outgoing
// song's tempo; when both songs have a beat grid it starts with its bars on the outgoing
// song's bars and is held there (BeatLock runs that during a mix).
//
// Song times are seconds of a song's own time, from its first sample (the decoder's
// gapless start, as the analysis measures them).  Beats are counted from the grid's
// first beat, which starts a 4/4 bar.  A speed is a factor on a song's own rate: 1 plays
// it at its own tempo.

#include "library/AnalysisResult.h"

#include <optional>

class CSongRecord;

struct SongBeat {
    double bpm = 0.0;                // 0: no tempo known
    std::optional<double> firstBeat; // s; none: no grid, the tempo alone is matched

    bool hasTempo() const { return bpm > 0.0; }
    bool hasGrid() const { return hasTempo() && firstBeat.has_value(); }
    bool operator==(const SongBeat&) const = default;
};

namespace beatmatch {

inline constexpr double kBeatsPerBar = 4.0;
// Songs further apart than this are not matched: a 90 BPM song pulled to 128 BPM is no
// longer the song (the pitch slider's own range is the same 20 %).
inline constexpr double kMaxSpeedChange = 0.2;
// The lock measures the decks and nudges the incoming one this often, in ms.
inline constexpr int kLockPeriodMs = 50;
// Per second of error, the share of the incoming speed the nudge changes (1/s): 10 ms
// behind plays it 2 % faster until it has caught up, in about half a second.
inline constexpr double kNudgePerSecond = 2.0;
// A lasting error (a rate stage that plays a little off the speed it is given) is
// taken up by a trim that grows by this share per second per second of error (1/s^2):
// with the nudge above, the error closes without overshoot.
inline constexpr double kTrimPerSecondSquared = 1.0;
// The largest nudge either way, as a share of the matched speed; the trim alone too.
inline constexpr double kMaxNudge = 0.02;

} // namespace beatmatch

// What beat matching knows of a song: the analysis's tempo and grid when it found a
// steady beat (beats can only be aligned on a grid, and its tempo is the one the grid was
// measured at); otherwise the library's tempo (the BPM the DJ gave, or a detected one),
// without a grid; otherwise nothing.
SongBeat songBeatOf(const std::optional<AnalysisResult>& analysis, const CSongRecord* song);

// The speed at which the incoming song keeps the tempo of the outgoing one, which plays
// at outSpeed; none when either has no tempo or the change would exceed kMaxSpeedChange.
std::optional<double> matchedSpeed(const SongBeat& out, double outSpeed, const SongBeat& in);

// The beat a song with a grid is at, at song time s: 0 on the first beat, fractional
// between beats, negative before the grid's first beat.
double beatAt(const SongBeat& song, double seconds);

// Where the incoming song starts (song time) so that its beats, and its bars, fall on
// the outgoing song's, which is at outPosition now: within two beats either side of
// plannedStart (its cue point or audible start), a bar later where that would be before
// the song's first sample.  Both songs need a grid.
double alignedStart(const SongBeat& out, double outPosition, const SongBeat& in, double plannedStart);

// How far the incoming song's beat is ahead of the outgoing song's nearest one, in
// beats, -0.5..0.5 (negative: behind).  Both songs need a grid.
double beatError(const SongBeat& out, double outPosition, const SongBeat& in, double inPosition);

// The factor on the matched speed that closes an error of errorSeconds (real time, the
// incoming song ahead when positive) at kNudgePerSecond, with the trim (a share of the
// speed, slower when positive) on top; within kMaxNudge.
double nudgeFactor(double errorSeconds, double trim = 0.0);
// The trim after an error of errorSeconds held for periodSeconds, within kMaxNudge.
double nextTrim(double trim, double errorSeconds, double periodSeconds);
