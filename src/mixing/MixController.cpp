#include "mixing/MixController.h"

#include "mixing/CrossfadeModel.h"
#include "mixing/MixArithmetic.h"
#include "mixing/PitchMatch.h"
#include "settings/AppSettings.h"

#include <algorithm>

FaderColors statusColors()
{
    return { QColor(0, 0, 0), QColor(200, 200, 0), QColor(0, 220, 0) };
}

FaderColors flashOffColors()
{
    return { QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 220, 0) };
}

MixController::MixController(CrossfadeModel& panel, Clock& clock, MixHost& host, AppSettings& settings)
    : m_panel(panel)
    , m_clock(clock)
    , m_host(host)
    , m_settings(settings)
    , m_glide(clock, host, settings)
    , m_beatLock(clock, host)
    , m_nMixStep(mixTimingForPosition(mixLengthPosition(int(settings.StartMixTime))).mixStepMs)
{
}

MixController::~MixController()
{
    stopTimers();
}

bool MixController::StartMix()
{
    if (m_bMixing)
        return false;
    m_bMixing = true;
    m_tempo = m_host.TempoOfMixSongs();
    m_stepTimer = m_clock.startTimer(m_nMixStep, [this] { MixTick(); }, TimerPrecision::Precise);
    m_flashTimer = m_clock.startTimer(mix::kFlashPeriodMs, [this] { FlashStatus(); });
    return true;
}

bool MixController::CheckAutoStart(int remainingSeconds, int previousSeconds)
{
    // Not "at most": a song sought past the point is not mixed automatically.
    const std::int64_t point = m_settings.StartMixTime;
    const bool reached
        = remainingSeconds == point || (previousSeconds > point && remainingSeconds >= 0 && remainingSeconds < point);
    if (!reached) {
        m_bNoTimeForMix = false;
        return false;
    }
    if (m_bMixing || !m_settings.AutoMix || m_host.PlayListEmpty() || m_bNoTimeForMix)
        return false;
    // Asked once per mix point (the deck timer ticks twenty times in that second).
    const std::optional<std::uint32_t> next = m_host.NextSongMs();
    if (!next || std::int64_t(*next) < MixDurationMs()) {
        m_bNoTimeForMix = true;
        return false;
    }
    return StartMix();
}

bool MixController::CutToNextSong()
{
    if (!m_bMixing)
        return false;
    const bool started = m_bInSeen || StartIncoming();
    if (m_bMixing)
        EndMix();
    return started;
}

void MixController::SetMixLength(int position)
{
    const MixTiming t = mixTimingForPosition(position);
    m_settings.StartMixTime = std::uint32_t(t.startMixTime);
    m_nMixStep = t.mixStepMs; // a running mix keeps its period until the next one
}

void MixController::SetMixStepForPosition(int position)
{
    m_nMixStep = mixTimingForPosition(position).mixStepMs;
}

void MixController::FlashStatus()
{
    m_bFlash = !m_bFlash;
    m_host.ShowStatus(QStringLiteral("Mixing"), m_bFlash ? statusColors() : flashOffColors());
}

void MixController::MixTick()
{
    m_host.SetPauseLit(true);
    m_host.StopDeckTimer(m_host.IsCurrentDeckA() ? Deck::B : Deck::A);
    if (!m_host.PlayListEmpty() && m_settings.PitchMatch && m_nBpmDiff == 0 && !BeatMatching())
        ArmPitchMatch();

    for (int y = mix::kFirstScanRow; y <= mix::kLastScanRow; ++y) {
        switch (curveColourAt(m_panel.CurveImage(), m_nColumn, y)) {
        case CurveColour::Outgoing:
            m_nOutRow = y;
            if (!m_bOutSeen) {
                m_bOutOnA = m_host.IsCurrentDeckA();
                m_bOutSeen = true;
            }
            break;
        case CurveColour::Incoming:
            m_nInRow = y;
            if (!m_bInSeen) {
                StartIncoming();
                // The host may have stopped the player while loading; the mix is over then.
                if (!m_bMixing)
                    return;
            }
            break;
        case CurveColour::None:
            break;
        }
    }

    int out = volumeFromRow(m_nOutRow);
    // No blue in this column (covered by red, or past the end): keep the last volume.
    if (out <= 100)
        m_nOutLastVolume = out;
    else
        out = m_nOutLastVolume;
    if (m_bInSeen) {
        const int in = volumeFromRow(m_nInRow);
        if (m_bInOnA)
            setVolume(Deck::A, in);
        else if (m_bNextStarted)
            setVolume(Deck::B, in);
    }
    if (m_bOutOnA)
        setVolume(Deck::A, out);
    else if (m_bNextStarted)
        setVolume(Deck::B, out);

    if (m_nOutLastVolume <= 0) {
        // Before the next song starts this is the idle deck (only its volume is reset);
        // afterwards it is the outgoing deck, which is stopped.
        if (const auto d = deckNotCurrent()) {
            m_host.StopDeck(*d);
            m_host.SetDeckVolume(*d, 100);
        }
    }

    m_nOutRow = 0;
    m_nInRow = 0;
    m_panel.DrawProgress(m_nColumn);
    if (++m_nColumn >= mix::kSteps)
        EndMix();
}

bool MixController::StartIncoming()
{
    m_bInOnA = !m_host.IsCurrentDeckA();
    const Deck incoming = m_bInOnA ? Deck::A : Deck::B;
    // A glide left from the mix before would move the deck that is current, which is
    // about to be the incoming one: the outgoing song keeps the speed it has reached.
    if (BeatMatching())
        m_glide.Stop();
    // A song that cannot be opened leaves the mix running on the curves; the main
    // player stops once the mix is over if nothing is playing then.
    const bool started = m_host.LoadNextSong();
    m_bNextStarted = true;
    if (!BeatMatching())
        ApplyPitchMatch(incoming);
    else if (started)
        m_beatLock.Start(incoming);
    m_host.RandomFill();
    m_bInSeen = true;
    return started;
}

void MixController::EndMix()
{
    stopTimers();
    if (m_bPitchArmed)
        m_glide.StartPitchGlide(m_nBpmDiff);
    if (const int bend = m_beatLock.Stop(); bend != 0)
        m_glide.StartFromBend(bend);
    m_bPitchArmed = false;
    m_nBpmDiff = 0;
    m_host.ShowStatus(QStringLiteral("Playing"), statusColors());
    m_host.SetPauseLit(false);
    resetScan();
    m_bMixing = false;
    // An outgoing deck whose end point was dragged behind the mix never met silence on
    // the curves; left running it would play on at full volume beside the new song.
    if (const auto d = deckNotCurrent())
        m_host.StopDeck(*d);
    m_host.SetDeckVolume(Deck::A, 100);
    m_host.SetDeckVolume(Deck::B, 100);
    m_host.MixEnded();
}

void MixController::CancelMix()
{
    if (!m_bMixing)
        return;
    stopTimers();
    m_beatLock.Stop();
    m_bPitchArmed = false;
    m_nBpmDiff = 0;
    m_host.ShowStatus(QStringLiteral("Stopped"), statusColors());
    m_bMixing = false;
    m_host.SetPauseLit(false);
    resetScan();
    m_host.StopDeck(Deck::A);
    m_host.StopDeck(Deck::B);
    m_host.SetDeckVolume(Deck::A, 100);
    m_host.SetDeckVolume(Deck::B, 100);
    m_panel.CommitCurves(); // wipes the progress line
}

void MixController::ArmPitchMatch()
{
    const PitchArm a = armPitchMatch(m_tempo.fromBpm, m_tempo.toBpm, m_settings.PitchMatch);
    m_nBpmDiff = a.m_nBpmDiff;
    m_bPitchArmed = a.m_bPitchArmed;
}

void MixController::ApplyPitchMatch(Deck incoming)
{
    if (!m_bPitchArmed)
        return;
    const int rate = m_host.DeckSongRate(incoming);
    if (rate > 0)
        m_host.SetDeckFrequency(incoming, pitchBentFrequency(rate, pitch::kBendPerBpm * m_nBpmDiff));
}

bool MixController::BeatMatching() const
{
    return m_settings.PitchMatch && m_settings.BeatMatch;
}

void MixController::stopTimers()
{
    if (m_stepTimer)
        m_clock.stopTimer(m_stepTimer);
    if (m_flashTimer)
        m_clock.stopTimer(m_flashTimer);
    m_stepTimer = 0;
    m_flashTimer = 0;
}

void MixController::resetScan()
{
    m_nOutRow = 0;
    m_nInRow = 0;
    m_bOutSeen = false;
    m_bInSeen = false;
    m_nColumn = 0;
}

void MixController::setVolume(Deck deck, int volume)
{
    m_host.SetDeckVolume(deck, std::clamp(volume, 0, 100));
}

std::optional<Deck> MixController::deckNotCurrent() const
{
    if (!m_host.IsCurrentDeckA())
        return Deck::A;
    if (m_bNextStarted)
        return Deck::B;
    return std::nullopt;
}
