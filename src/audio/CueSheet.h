#pragma once
// The track list of a recorded or rendered set as a CUE sheet: one TRACK per song heard,
// with its title, its artist and the time at which it starts in the file, in the form
// DJs publish with a recorded set.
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

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

struct CueTrack {
    std::int64_t startMs = 0;
    QString title;
    QString performer; // empty for a file that is not in the library
};

// The most tracks a CUE sheet can hold.
inline constexpr int kMaxCueTracks = 99;

// "mm:ss:ff"; minutes go past 99 for very long sets.
QString cueTime(std::int64_t ms);
// The sheet for an audio file named audioFile (as written on the FILE line: relative to
// the sheet's folder) of the given CUE file type ("WAVE" for WAV and FLAC, "MP3"); only
// the first kMaxCueTracks tracks.
QByteArray formatCueSheet(const std::vector<CueTrack>& tracks, const QString& title, const QString& audioFile,
                          const char* fileType = "WAVE");
