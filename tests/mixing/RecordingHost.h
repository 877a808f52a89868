#pragma once
// A main player stand-in for the mix tests: two decks with a volume, a playing flag and
// a frequency, a play list counter, and a record of the status texts.  Loading the next
// song behaves as the main player does during a mix: the deck that is not current gets
// the song, starts silent and becomes current.
//
// Given a clock, a playing deck's song moves on with it at its frequency over its rate
// (times speedFactor, a rate stage that does not play at exactly the speed it is given),
// so that its position can be measured as the main player measures a deck's.

#include "mixing/MixHost.h"
#include "platform/Clock.h"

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
        SongBeat beat;
        double position = 0.0;         // s of its song at positionAtMs
        std::int64_t positionAtMs = 0; // clock time
        double speedFactor = 1.0;
    };

    RecordingHost()
    {
        // The first song always plays on deck A.
        deck(Deck::A) = { true, true, 100, 44100, 44100, true, {} };
    }

    double positionNow(Deck d) const
    {
        const DeckState& s = deck(d);
        if (!clock || !s.playing || s.rate <= 0)
            return s.position;
        return s.position + double(clock->nowMs() - s.positionAtMs) / 1000.0 * s.frequency / s.rate * s.speedFactor;
    }
    // Keeps the position the deck has reached before its speed or state changes.
    void rebase(Deck d)
    {
        deck(d).position = positionNow(d);
        deck(d).positionAtMs = clock ? clock->nowMs() : 0;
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
        const Deck loaded = currentA ? Deck::A : Deck::B;
        DeckState& d = deck(loaded);
        d.beat = nextBeat;
        d.position = nextStart;
        d.positionAtMs = clock ? clock->nowMs() : 0;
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
    void StopDeck(Deck d) override
    {
        rebase(d);
        deck(d).playing = false;
    }
    int DeckSongRate(Deck d) const override { return deck(d).exists ? deck(d).rate : 0; }
    void SetDeckFrequency(Deck d, int hz) override
    {
        rebase(d);
        deck(d).frequency = hz;
        deck(d).frequencies.append(hz);
    }
    int DeckFrequency(Deck d) const override { return deck(d).exists ? deck(d).frequency : 0; }
    SongBeat DeckBeat(Deck d) const override { return deck(d).beat; }
    std::optional<double> DeckPlayPosition(Deck d) override
    {
        if (!deck(d).exists || !deck(d).playing)
            return std::nullopt;
        return positionNow(d);
    }
    void SeekDeck(Deck d, double seconds) override
    {
        seeks.append(seconds);
        deck(d).position = seconds;
        deck(d).positionAtMs = clock ? clock->nowMs() : 0;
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
    const Clock* clock = nullptr;
    SongBeat nextBeat;       // of the song LoadNextSong starts
    double nextStart = 0.0;  // s: where it starts
    QList<double> seeks;     // every SeekDeck, in order
};
