#pragma once
// The analysis of one song: tempo and first beat, loudness and peak, the audible start
// and end, and the waveform overview, from one pass over the decoded song.
//
// One pass feeds four measurements from the same float frames:
//   - aubio's onset detector (spectral flux) on the mono mix, brought down to 5.5 kHz,
//     gives the beat candidates, to which a constant-tempo grid is fitted over the whole
//     song (AnalysisTempo.h), its phase checked against the low band;
//   - libebur128 gives the integrated loudness (EBU R 128);
//   - 10 ms blocks of power and peak give the audible span, the sample peak and the
//     overview (AnalysisLevels.h).
// Memory stays small and fixed per second of music (a few floats per 10 ms), whatever
// the song's length.
//
// The background analysis and `spinhall --analyze` both run exactly this.
//
// Threads: any; each call works on its own data.  keepGoing is asked between pieces of
// about 0.1 s of music; when it answers false the analysis stops and gives an error.

#include "library/AnalysisResult.h"
#include "library/AnalysisSource.h"

#include <QString>

#include <functional>
#include <optional>

struct AnalysisOutcome {
    std::optional<AnalysisResult> result; // none when the song could not be analysed
    QString error;                        // why, then
    bool fileAtFault = false;             // and trying again fails until the file changes
};

AnalysisOutcome analyzeSongFile(const QString& path, const TempoRange& range,
                                const SongFrameOpener& opener = openSongFrames,
                                const std::function<bool()>& keepGoing = {});

// The same over a song already open.
AnalysisOutcome analyzeSongFrames(SongFrameReader& reader, const TempoRange& range,
                                  const std::function<bool()>& keepGoing = {});

// The text of an analysis that was stopped by keepGoing.
inline const QString& analysisStoppedText()
{
    static const QString text = QStringLiteral("analysis stopped");
    return text;
}
