#pragma once
// Renders a play list to a WAV file, much faster than real time: the real main player
// and automatic mix run on virtual time, the main card is a wav: card, and its output
// becomes the file.  No display is needed.
//
// The stored settings (StartMixTime, CrossfadeNumber, PitchMatch, BeatMatch, SkipSilence,
// LevelLoudness, TargetLoudness) and song database are used, read only: nothing of the
// user's is written but the output file, which appears whole (it is written beside its
// final name and renamed at the end), the CUE sheets, written once the WAV is in place,
// and the analysis of each song the set plays, which is kept in the analysis database as
// the program keeps it (a song already analysed is taken from there).  The set is always
// mixed through, whatever the stored AutoMix says; RandomListFill is off, so the render
// ends after the last song.

#include "platform/AppPaths.h"

#include <QString>

#include <cstdio>
#include <optional>

struct RenderOptions {
    QString playList;
    QString output;
    std::optional<int> seconds; // stop after this much audio; otherwise after the last song
    bool progress = false;      // a progress bar on err (a terminal)
    QString cueSheet;           // also write the track list here, and beside it past 99 songs (CueSheet.h)
};

// Returns the process exit code: 0 on success; 1 with a one-line message on err for an
// unreadable play list, an unwritable output or CUE sheet (or an output name a sheet
// cannot hold), or a play list with no playable song.
int renderMix(const RenderOptions& options, const AppPaths& paths, std::FILE* err);
