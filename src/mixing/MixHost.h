#pragma once
// What the automatic mix needs from the main player.  The main window implements it;
// every call comes on the user-interface thread, from a mix timer or from the main
// window's own handlers (StartMix, CancelMix).

#include "mixing/BeatMatch.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

enum class Deck { A, B };

inline Deck otherDeck(Deck d)
{
    return d == Deck::A ? Deck::B : Deck::A;
}

// Colours of the status fader: background, text, label.
struct FaderColors {
    QColor background;
    QColor text;
    QColor label;
    bool operator==(const FaderColors&) const = default;
};

// BPM of the current song and of the play list's first entry, taken when a mix starts;
// 0 where a song has no BPM or no library record.
struct MixTempo {
    int fromBpm = 0;
    int toBpm = 0;
};

class MixHost {
public:
    virtual ~MixHost() = default;

    // Deck A holds the current song (LoadNextSong flips this).
    virtual bool IsCurrentDeckA() const = 0;
    virtual bool PlayListEmpty() const = 0;
    virtual MixTempo TempoOfMixSongs() const = 0;

    // Takes play list entry 0, opens it silent on the deck that is not current, starts
    // it and makes that deck current; skips entries that cannot be opened.  False when
    // no song could be started.
    virtual bool LoadNextSong() = 0;
    // How long the song a mix would start plays, in ms from where it starts; none when
    // no playable song is queued.  Entries in front of it that cannot be played are
    // taken off the play list, as the mix would skip them.
    virtual std::optional<std::uint32_t> NextSongMs() = 0;
    // A mix has run to its end (not cancelled).
    virtual void MixEnded() = 0;
    // Refills the play list at random when it ran empty and the random fill option is on.
    virtual void RandomFill() = 0;

    // Deck buffer operations; each does nothing for a deck that has no buffer yet.
    virtual void SetDeckVolume(Deck deck, int volume) = 0; // 0..100, above 100 acts as 100
    virtual void StopDeck(Deck deck) = 0;                  // stops the buffer if it plays
    virtual int DeckSongRate(Deck deck) const = 0;         // Hz of the deck's song, 0 when none
    virtual void SetDeckFrequency(Deck deck, int hz) = 0;
    virtual int DeckFrequency(Deck deck) const = 0;        // Hz it plays at, 0 when none

    // For beat matching.  The tempo and grid of the song the deck holds, as the deck
    // took it (nothing known: no tempo).
    virtual SongBeat DeckBeat(Deck deck) const = 0;
    // Where the deck's song is, in s of its own time, measured from what the card has
    // played at this moment; none when the deck is not playing.
    virtual std::optional<double> DeckPlayPosition(Deck deck) = 0;
    // Moves the deck's song to s of its own time; a playing deck plays on from there.
    virtual void SeekDeck(Deck deck, double seconds) = 0;
    // Stops the deck's time-display timer (its display and loop checks).
    virtual void StopDeckTimer(Deck deck) = 0;

    // The Pause button's lit flag; held on during a mix so that Pause refuses to act.
    virtual void SetPauseLit(bool lit) = 0;
    // The main status fader: colours, then the text at full colour at once (big font,
    // shadow on).
    virtual void ShowStatus(const QString& text, const FaderColors& colors) = 0;
};
