/*
 * Brings the current deck back to its song's own rate: a start stores the bend, each tick shrinks
 * it and sets the deck's frequency from it, and the tick that reaches 0 stops the timer.
 */
#include "mixing/PitchGlide.h"

#include "mixing/MixHost.h"
#include "mixing/PitchMatch.h"
#include "settings/AppSettings.h"

PitchGlide::PitchGlide(Clock& clock, MixHost& host, const AppSettings& settings)
    : m_clock(clock)
    , m_host(host)
    , m_settings(settings)
{
}

PitchGlide::~PitchGlide()
{
    Stop();
}

void PitchGlide::StartPitchGlide(int bpmDiff)
{
    StartFromBend(bpmDiff * pitch::kBendPerBpm);
}

void PitchGlide::StartFromBend(int bend)
{
    if (!m_settings.PitchMatch || bend == 0)
        return;
    // Two running timers would shrink the one shared bend twice as fast.
    Stop();
    m_nPitchBend = bend;
    m_timer = m_clock.startTimer(pitch::kGlidePeriodMs, [this] { tick(); });
}

void PitchGlide::Stop()
{
    if (m_timer) {
        m_clock.stopTimer(m_timer);
        m_timer = 0;
    }
}

void PitchGlide::tick()
{
    m_nPitchBend = glideStep(m_nPitchBend);
    // Asked anew on each tick, so the glide follows a change of deck.
    const Deck current = m_host.IsCurrentDeckA() ? Deck::A : Deck::B;
    const int rate = m_host.DeckSongRate(current);
    if (rate > 0)
        m_host.SetDeckFrequency(current, pitchBentFrequency(rate, m_nPitchBend));
    if (m_nPitchBend == 0)
        Stop();
}
