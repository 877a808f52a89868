#pragma once
// The track list of a recorded or rendered set as a CUE sheet: one TRACK per song heard,
// with its title, its artist and the time at which it starts in the file (the start of
// its mix-in), in the form DJs publish with a recorded set.
//
//   REM GENERATOR "Spinhall v2.83.04"
//   TITLE "mix"
//   FILE "mix.wav" WAVE
//     TRACK 01 AUDIO
//       TITLE "Deep Groove"
//       PERFORMER "Marla Voss"
//       INDEX 01 00:00:00
//
// Times are minutes, seconds and frames of 1/75 s.  Texts are UTF-8 in double quotes;
// the format has no escape, so a text holding a double quote goes in single quotes,
// which readers accept alike.  A title holding both kinds keeps its single ones and has
// its double ones made single; a file name holding both cannot be written (cueQuoted).
//
// A sheet holds 99 tracks, the most the format numbers (and many readers keep).  A
// longer set gets one sheet per 99 songs, all naming the same audio file: "mix.cue"
// lists songs 1 to 99, "mix-2.cue" songs 100 to 198 as its tracks 01 to 99, and so on.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct CueTrack {
    std::int64_t startMs = 0;
    QString title;
    QString performer; // empty for a file that is not in the library
};

// The most tracks one CUE sheet holds.
inline constexpr int kMaxCueTracks = 99;

// "mm:ss:ff"; minutes go past 99 for very long sets.
QString cueTime(std::int64_t ms);
// A file name as the FILE line quotes it; nothing when it cannot be quoted so that a
// reader finds the file again (it holds both kinds of quotation mark, or a line break).
std::optional<QByteArray> cueQuoted(const QString& fileName);
// The sheets for an audio file named audioFile (as written on the FILE line: relative to
// the sheets' folder, and quotable) of the given CUE file type ("WAVE" for WAV and FLAC,
// "MP3"), kMaxCueTracks tracks each; at least one.  Sheet n > 1 is titled "title (n)".
std::vector<QByteArray> formatCueSheets(const std::vector<CueTrack>& tracks, const QString& title,
                                        const QString& audioFile, const char* fileType = "WAVE");
// Where sheet n (from 1) of a set goes when the first goes to firstSheet: "a/mix.cue",
// then "a/mix-2.cue", "a/mix-3.cue"...
QString cueSheetPath(const QString& firstSheet, int n);
