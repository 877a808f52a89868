/*
 * Steers the incoming deck's frequency in a feedback loop. Start reads both songs' beats, sets the
 * matched speed, seeks onto the bar and starts a timer. Each tick measures both positions, turns
 * the beat difference into milliseconds and applies the matched speed times a nudge. Stop ends the
 * timer and reports the bend left on the deck.
 */
#include "mixing/BeatLock.h"

#include <cmath>
#include <utility>

BeatLock::BeatLock(Clock& clock, MixHost& host)
    : m_clock(clock)
    , m_host(host)
{
}

BeatLock::~BeatLock()
{
    Stop();
}

bool BeatLock::Start(Deck incoming)
{
    // Must come before m_in changes, because Stop reads the rate and frequency of the deck m_in
    // names.
    Stop();
    m_in = incoming;
    m_trim = 0.0;
    m_outBeat = m_host.DeckBeat(otherDeck(incoming));
    m_inBeat = m_host.DeckBeat(incoming);
    const std::optional<double> speed = matchedSpeed(m_outBeat, outSpeed(), m_inBeat);
    if (!speed || m_host.DeckSongRate(incoming) <= 0)
        return false;
    m_bMatched = true;
    applySpeed(*speed);
    if (!m_outBeat.hasGrid() || !m_inBeat.hasGrid())
        return true;
    double out = 0.0;
    double in = 0.0;
    // An outgoing song that has already ended leaves nothing to align with.
    if (!measure(out, in))
        return true;
    m_host.SeekDeck(incoming, alignedStart(m_outBeat, out, m_inBeat, in));
    m_timer = m_clock.startTimer(beatmatch::kLockPeriodMs, [this] { tick(); }, TimerPrecision::Precise);
    return true;
}

int BeatLock::Stop()
{
    if (m_timer) {
        m_clock.stopTimer(m_timer);
        m_timer = 0;
    }
    // The flag is cleared as it is read, so a second Stop, such as the destructor's, returns 0.
    if (!std::exchange(m_bMatched, false))
        return 0;
    m_lastErrorMs.reset();
    const int rate = m_host.DeckSongRate(m_in);
    const int hz = m_host.DeckFrequency(m_in);
    if (rate <= 0 || hz <= 0)
        return 0;
    // A song rate of 44100 with the deck at 43218 gives (1 - 0.98) * 10000 = 200.
    return int(std::lround((1.0 - double(hz) / rate) * 10000.0));
}

void BeatLock::tick()
{
    // Worked out afresh on each tick, so a changed outgoing frequency is followed during the mix.
    const std::optional<double> speed = matchedSpeed(m_outBeat, outSpeed(), m_inBeat);
    double out = 0.0;
    double in = 0.0;
    // Once the outgoing deck has stopped there is nothing left to follow: the incoming
    // one keeps its speed until the mix ends.
    if (!speed || !measure(out, in))
        return;
    // One beat in real time: 120 BPM at speed 1 lasts 500 ms, so an error of 0.02 beats is 10 ms.
    const double beatMs = 60000.0 / (m_outBeat.bpm * outSpeed());
    const double errorMs = beatError(m_outBeat, out, m_inBeat, in) * beatMs;
    m_lastErrorMs = errorMs;
    m_trim = nextTrim(m_trim, errorMs / 1000.0, beatmatch::kLockPeriodMs / 1000.0);
    applySpeed(*speed * nudgeFactor(errorMs / 1000.0, m_trim));
}

bool BeatLock::measure(double& out, double& in)
{
    const Deck outDeck = otherDeck(m_in);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<double> before = m_host.DeckPlayPosition(outDeck);
        const std::optional<double> incoming = m_host.DeckPlayPosition(m_in);
        const std::optional<double> after = m_host.DeckPlayPosition(outDeck);
        if (!before || !incoming || !after)
            return false;
        // If the two readings still differ on the third attempt, their midpoint is the estimate
        // used.
        out = (*before + *after) / 2.0;
        in = *incoming;
        if (*before == *after)
            break;
    }
    return true;
}

double BeatLock::outSpeed() const
{
    const Deck outDeck = otherDeck(m_in);
    const int rate = m_host.DeckSongRate(outDeck);
    const int hz = m_host.DeckFrequency(outDeck);
    return rate > 0 && hz > 0 ? double(hz) / rate : 1.0;
}

void BeatLock::applySpeed(double speed)
{
    const int hz = int(std::lround(m_host.DeckSongRate(m_in) * speed));
    if (hz != m_host.DeckFrequency(m_in))
        m_host.SetDeckFrequency(m_in, hz);
}
