// The analysis of one song (tempo, beat, loudness, audible span, overview), over
// whatever the MP3 decoder makes of the bytes.
//
// Properties: a file is either analysed or refused with a reason; an analysis is in
// range: the audible span within the song and in order, a tempo folded into the tempo
// range or none, the first beat within the song, finite levels, a peak at most 0 dBFS, an
// overview of the right size.

#include "FuzzTarget.h"

#include "library/AnalysisPipeline.h"
#include "library/AnalysisTempo.h"

#include <QFile>

#include <cmath>

#ifndef SPINHALL_FIXTURES_DIR
#error "SPINHALL_FIXTURES_DIR must name the folder of the build's MP3 fixtures"
#endif

namespace {

void run(FuzzInput input)
{
    const QString path = fuzzScratchDir() + QStringLiteral("/analysed.mp3");
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate)
                   && f.write(reinterpret_cast<const char*>(input.data()), qint64(input.size())) == qint64(input.size()));
    }
    const TempoRange range;
    const AnalysisOutcome o = analyzeSongFile(path, range);
    if (!o.result) {
        FUZZ_CHECK(!o.error.isEmpty());
        return;
    }
    const AnalysisResult& r = *o.result;
    FUZZ_CHECK(std::isfinite(r.duration) && r.duration >= 0.0);
    FUZZ_CHECK(r.start >= 0.0 && r.start <= r.end && r.end <= r.duration);
    // Within the range, or within its gap to the next octave (foldTempo).
    FUZZ_CHECK(r.bpm == 0.0 || (r.bpm >= range.maxBpm / 2.0 && r.bpm <= 2.0 * range.minBpm));
    FUZZ_CHECK(r.bpm == 0.0 || (r.firstBeat >= r.start - kFirstBeatSlack && r.firstBeat <= r.duration));
    FUZZ_CHECK(!r.loudness || std::isfinite(*r.loudness));
    FUZZ_CHECK(!r.peak || (std::isfinite(*r.peak) && *r.peak <= 0.0));
    FUZZ_CHECK(r.silent() || r.peak);
    FUZZ_CHECK(r.overview.columns() == (r.duration > 0.0 ? kOverviewColumns : 0));
    FUZZ_CHECK(r.overview.rms.size() == r.overview.peak.size());
    for (int i = 0; i < r.overview.columns(); ++i)
        FUZZ_CHECK(r.overview.rms[size_t(i)] <= r.overview.peak[size_t(i)]);
}

QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(SPINHALL_FIXTURES_DIR "/") + QLatin1String(name) + QStringLiteral(".mp3"));
    return f.open(QIODevice::ReadOnly) ? f.read(64 * 1024) : QByteArray();
}

QList<QByteArray> seeds()
{
    return { fixture("short_stereo_44k"), fixture("click_stereo_44k"), fixture("tone1k_mono_44k"),
             fixture("tone300_mono_8k") };
}

} // namespace

SPINHALL_FUZZ_TARGET(songanalysis, run, seeds);
