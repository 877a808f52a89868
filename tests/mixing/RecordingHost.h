#pragma once
// A main player stand-in for the mix tests: two decks with a volume, a playing flag and
// a frequency, a play list counter, and a record of the status texts.  Loading the next
// song behaves as the main player does during a mix: the deck that is not current gets
// the song, starts silent and becomes current.

#include "mixing/MixHost.h"

#include <QList>
#include <QStringList>

#include <array>
#include <functional>

class RecordingHost final : public MixHost {
public:
    struct DeckState {
        bool exists = false; // has a buffer: a song was opened on it once
        bool playing = false;
        int volume = 100;
        int rate = 44100;
        int frequency = 0;
        bool timerRunning = false;
        QList<int> frequencies; // every frequency set, in order
    };

    RecordingHost()
    {
        // The first song always plays on deck A.
        deck(Deck::A) = { true, true, 100, 44100, 44100, true, {} };
    }

    DeckState& deck(Deck d) { return decks[d == Deck::A ? 0 : 1]; }
    const DeckState& deck(Deck d) const { return decks[d == Deck::A ? 0 : 1]; }

    bool IsCurrentDeckA() const override { return currentA; }
    bool PlayListEmpty() const override { return playList == 0; }
    MixTempo TempoOfMixSongs() const override { return tempo; }
    bool LoadNextSong() override
    {
        ++loads;
        if (onLoad)
            onLoad();
        if (playList == 0 || loadFails)
            return false;
        --playList;
        currentA = !currentA;
        DeckState& d = deck(currentA ? Deck::A : Deck::B);
        d.exists = true;
        d.playing = true;
        d.volume = 0; // opened silent during a mix
        d.frequency = d.rate;
        d.timerRunning = true;
        return true;
    }
    std::optional<std::uint32_t> NextSongMs() override
    {
        ++nextSongAsked;
        return playList > 0 ? nextSongMs : std::nullopt;
    }
    void MixEnded() override { ++mixesEnded; }
    void RandomFill() override { ++randomFills; }
    void SetDeckVolume(Deck d, int volume) override
    {
        if (deck(d).exists)
            deck(d).volume = volume;
    }
    void StopDeck(Deck d) override { deck(d).playing = false; }
    int DeckSongRate(Deck d) const override { return deck(d).exists ? deck(d).rate : 0; }
    void SetDeckFrequency(Deck d, int hz) override
    {
        deck(d).frequency = hz;
        deck(d).frequencies.append(hz);
    }
    void StopDeckTimer(Deck d) override { deck(d).timerRunning = false; }
    void SetPauseLit(bool lit) override { pauseLit = lit; }
    void ShowStatus(const QString& text, const FaderColors& colors) override
    {
        statuses.append(text);
        statusColors.append(colors);
    }

    bool currentA = true;
    int playList = 3;
    bool loadFails = false;
    MixTempo tempo;
    std::array<DeckState, 2> decks;
    bool pauseLit = false;
    std::optional<std::uint32_t> nextSongMs = 180000; // a song longer than any mix
    int loads = 0;
    int mixesEnded = 0;
    int nextSongAsked = 0;
    int randomFills = 0;
    QStringList statuses;
    QList<FaderColors> statusColors;
    std::function<void()> onLoad;
};
