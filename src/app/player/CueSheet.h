#pragma once
// The main player's songs as CUE tracks (audio/CueSheet.h formats the sheet).

#include "app/player/MainPlayerView.h"
#include "audio/CueSheet.h"

#include <QString>

#include <vector>

class Clock;

// A song's title and artist as a track list shows them: the library's title, or the
// file's name without its extension when it has none; the artist may be empty.  song
// is null for a file that is not in the library.
CueTrack cueTrackOf(const CSongRecord* song, const QString& path);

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
