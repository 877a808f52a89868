#pragma once
// Holds the incoming song of a beat-matched mix on the outgoing song's tempo and beats.
//
// When the incoming song starts it is set to the outgoing song's tempo and, when both
// songs have a grid, moved onto the outgoing song's bars.  From then on, every
// kLockPeriodMs, the two decks' play positions are measured and the incoming deck's
// speed is nudged to close the difference between their beats: whatever turns a
// frequency into a speed (a resampler, a time stretcher with its own latency and
// rounding), the positions the card has really played are what it is held to.
//
// Thread: user-interface thread (its timer runs there through the clock service).

#include "mixing/BeatMatch.h"
#include "mixing/MixHost.h"
#include "platform/Clock.h"

class BeatLock {
public:
    BeatLock(Clock& clock, MixHost& host);
    ~BeatLock();
    BeatLock(const BeatLock&) = delete;
    BeatLock& operator=(const BeatLock&) = delete;

    // The incoming song has just started on `incoming`, the outgoing one plays on the
    // other deck.  Matches the tempo, aligns and holds the beats where both songs have a
    // grid.  False, and nothing changed, when the two cannot be matched (a tempo missing,
    // or more than kMaxSpeedChange apart).
    bool Start(Deck incoming);
    // Stops holding.  Returns the incoming deck's bend at that moment, in 1/10000 of its
    // song rate (positive: slower), from which it glides back; 0 when nothing was matched.
    int Stop();

    bool Matched() const { return m_bMatched; }
    // Beats are being held (both songs have a grid).
    bool Holding() const { return m_timer != 0; }
    // The last error measured, in ms of real time (incoming ahead: positive); none
    // before the first measurement.
    std::optional<double> LastErrorMs() const { return m_lastErrorMs; }

private:
    void tick();
    // Both decks' positions read at one moment: the outgoing deck's is read before and
    // after the incoming one's, and read again if the card played in between.
    bool measure(double& out, double& in);
    double outSpeed() const;
    void applySpeed(double speed);

    Clock& m_clock;
    MixHost& m_host;
    TimerId m_timer = 0;
    bool m_bMatched = false;
    Deck m_in = Deck::B;
    SongBeat m_outBeat;
    SongBeat m_inBeat;
    std::optional<double> m_lastErrorMs;
    double m_trim = 0.0; // share of the speed, slower when positive (nextTrim)
};
