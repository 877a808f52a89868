#pragma once
// The track list of a rendered mix as a CUE sheet: one TRACK per song heard, with its
// title, its artist and the time at which it starts in the file (the start of its
// mix-in), in the form DJs publish with a recorded set.
//
//   REM GENERATOR "Spinhall v2.83.04"
//   TITLE "mix"
//   FILE "mix.wav" WAVE
//     TRACK 01 AUDIO
//       TITLE "Deep Groove"
//       PERFORMER "Marla Voss"
//       INDEX 01 00:00:00
//
// Times are minutes, seconds and frames of 1/75 s.  Texts are UTF-8; a double quote in a
// text becomes a single one, as the format has no escape for it.

#include "app/player/MainPlayerView.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class Clock;

struct CueTrack {
    std::int64_t startMs = 0;
    QString title;
    QString performer; // empty for a file that is not in the library
};

// The most tracks a CUE sheet can hold.
inline constexpr int kMaxCueTracks = 99;

// "mm:ss:ff"; minutes go past 99 for very long sets.
QString cueTime(std::int64_t ms);
// The sheet for a WAV file named wavFile (as written on the FILE line: relative to the
// sheet's folder); only the first kMaxCueTracks tracks.
QByteArray formatCueSheet(const std::vector<CueTrack>& tracks, const QString& title, const QString& wavFile);

// The renderer's view of the main player: shows nothing and notes the time, on the
// render's clock, at which each song started.
class CueSheetView final : public NullPlayerView {
public:
    explicit CueSheetView(Clock& clock)
        : m_clock(clock)
    {
    }
    void SongStarted(const CSongRecord* song, const QString& path) override;
    const std::vector<CueTrack>& Tracks() const { return m_tracks; }

private:
    Clock& m_clock;
    std::vector<CueTrack> m_tracks;
};
