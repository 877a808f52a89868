/*
 * Stateless arithmetic behind the beat lock. Two tempos become a speed factor, positions in
 * seconds become beats, and differences between beats are wrapped into a bar (for the start) or a
 * single beat (for the error). The last two functions turn that error into a speed correction.
 */
#include "mixing/BeatMatch.h"

#include "library/CSongRecord.h"

#include <algorithm>
#include <cmath>

namespace {

// x taken into [0, m).
double wrap(double x, double m)
{
    // fmod keeps the sign of x, so a negative remainder is lifted by m: wrap(-1, 4) is 3.
    const double r = std::fmod(x, m);
    return r < 0.0 ? r + m : r;
}

double beatSeconds(const SongBeat& song)
{
    return 60.0 / song.bpm;
}

} // namespace

SongBeat songBeatOf(const std::optional<AnalysisResult>& analysis, const CSongRecord* song)
{
    SongBeat beat;
    // A result with a non-finite tempo or first beat is passed over whole; its tempo is not used
    // alone.
    if (analysis && analysis->bpm > 0.0 && std::isfinite(analysis->bpm) && std::isfinite(analysis->firstBeat)) {
        beat.bpm = analysis->bpm;
        beat.firstBeat = analysis->firstBeat;
    } else if (song && song->GetTempo() > 0.0) {
        beat.bpm = song->GetTempo();
    }
    return beat;
}

std::optional<double> matchedSpeed(const SongBeat& out, double outSpeed, const SongBeat& in)
{
    if (!out.hasTempo() || !in.hasTempo() || !(outSpeed > 0.0))
        return std::nullopt;
    // 126 BPM at speed 1 against 120 gives 1.05; 128 against 90 gives about 1.42 and is refused.
    const double speed = out.bpm * outSpeed / in.bpm;
    if (std::abs(speed - 1.0) > beatmatch::kMaxSpeedChange)
        return std::nullopt;
    return speed;
}

double beatAt(const SongBeat& song, double seconds)
{
    return (seconds - song.firstBeat.value_or(0.0)) / beatSeconds(song);
}

double alignedStart(const SongBeat& out, double outPosition, const SongBeat& in, double plannedStart)
{
    constexpr double bar = beatmatch::kBeatsPerBar;
    // With the outgoing song on beat 9 and the plan on beat 2, wrap(9 - 2 + 2, 4) is 1 and the
    // start is beat 2 - 2 + 1 = 1, the same place in the bar as beat 9.
    const double outBeat = beatAt(out, outPosition);
    const double planned = beatAt(in, plannedStart);
    // The beat of the same place in the bar as the outgoing song's, nearest the plan.
    double beat = planned - bar / 2.0 + wrap(outBeat - planned + bar / 2.0, bar);
    double start = in.firstBeat.value_or(0.0) + beat * beatSeconds(in);
    if (start < 0.0)
        start += bar * beatSeconds(in);
    return start;
}

double beatError(const SongBeat& out, double outPosition, const SongBeat& in, double inPosition)
{
    // Whole beats drop out: 10.9 against 8.0 gives wrap(3.4, 1) - 0.5 = -0.1, slightly behind.
    return wrap(beatAt(in, inPosition) - beatAt(out, outPosition) + 0.5, 1.0) - 0.5;
}

double nudgeFactor(double errorSeconds, double trim)
{
    const double nudge = errorSeconds * beatmatch::kNudgePerSecond + trim;
    return 1.0 - std::clamp(nudge, -beatmatch::kMaxNudge, beatmatch::kMaxNudge);
}

double nextTrim(double trim, double errorSeconds, double periodSeconds)
{
    const double next = trim + errorSeconds * beatmatch::kTrimPerSecondSquared * periodSeconds;
    return std::clamp(next, -beatmatch::kMaxNudge, beatmatch::kMaxNudge);
}
