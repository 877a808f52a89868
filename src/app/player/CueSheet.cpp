/*
 * Turns started songs into titled tracks, kept in starting order with the clock's time at each
 * start.
 */
#include "app/player/CueSheet.h"

#include "library/CSongRecord.h"
#include "platform/Clock.h"

#include <QFileInfo>

CueTrack cueTrackOf(const CSongRecord* song, const QString& path)
{
    CueTrack track;
    if (song) {
        track.title = song->GetTitle().trimmed();
        track.performer = song->GetArtist().trimmed();
    }
    // Titles are trimmed already, so blanks count as none; a file "01.Intro.mp3" gives "01.Intro".
    if (track.title.isEmpty())
        track.title = QFileInfo(song ? song->GetFileName() : path).completeBaseName();
    return track;
}

void CueSheetView::SongStarted(const CSongRecord* song, const QString& path)
{
    CueTrack track = cueTrackOf(song, path);
    track.startMs = m_clock.nowMs();
    m_tracks.push_back(std::move(track));
}
