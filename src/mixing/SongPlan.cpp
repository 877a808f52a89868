/*
 * Turns a song's analysis into the start, end and gain it is to play with. planSong fills in only
 * what the options ask for; the rest keeps the defaults, which are those of a song without
 * analysis.
 */
#include "mixing/SongPlan.h"

#include "settings/AppSettings.h"

#include <algorithm>
#include <cmath>

double levellingGainDb(std::optional<double> loudness, std::optional<double> peak, double targetLufs)
{
    if (!loudness || !std::isfinite(*loudness))
        return 0.0;
    double gain = std::min(targetLufs - *loudness, kLevellingMaxBoostDb);
    // With target -14, loudness -20 and peak -3, 6 dB is wanted, but the peak leaves room for -1 -
    // (-3) = 2, so 2 is returned.
    if (peak && std::isfinite(*peak))
        gain = std::min(gain, kLevellingPeakCeilingDb - *peak);
    return gain;
}

SongPlan planSong(const std::optional<AnalysisResult>& analysis, const AppSettings& settings)
{
    SongPlan plan;
    if (!analysis)
        return plan;
    if (settings.SkipSilence) {
        if (analysis->silent())
            plan.silent = true;
        else {
            // Whole milliseconds inside the music: down at the start, up at the end.
            plan.startMs = std::uint32_t(std::floor(std::max(0.0, analysis->start) * 1000.0));
            plan.endMs = std::uint32_t(std::ceil(std::max(0.0, analysis->end) * 1000.0));
        }
    }
    if (settings.LevelLoudness) {
        const double db = levellingGainDb(analysis->loudness, analysis->peak, double(settings.TargetLoudness));
        // An amplitude ratio, hence the 20: -6 dB gives about 0.5.
        if (db != 0.0)
            plan.gain = float(std::pow(10.0, db / 20.0));
    }
    return plan;
}
