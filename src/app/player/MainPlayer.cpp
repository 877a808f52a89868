#include "app/player/MainPlayer.h"

#include "app/player/TransportMath.h"
#include "audio/DspFilter.h"
#include "audio/Mp3Decoder.h"
#include "audio/SoundBuffer.h"
#include "library/CSongArray.h"
#include "platform/Messages.h"
#include "playlists/PlayListResolve.h"
#include "settings/AppSettings.h"

namespace {

constexpr int kDeckTimerMs = 50;

// The most entries LoadNextSong skips in one go when their files cannot be opened: a
// play list of nothing but missing files must not keep the mix step busy forever.
constexpr int kMaxSkippedSongs = 50;

const QString kNoMainDeviceQuestion = QStringLiteral(
    "There is no soundcard assigned to the main device or your soundcard and drivers are not installed properly. "
    "Would you like to try to assign a soundcard to the main device?");

QString missingSongMessage(const QString& path)
{
    return path
        + QStringLiteral(" could not be found.This is probably\nthe result of mp3's being renamed, moved, or removed. "
                         "Please click\n the refresh button to make sure your mp3 database is up to date.");
}

} // namespace

MainPlayer::MainPlayer(const Deps& d)
    : m_clock(d.clock)
    , m_messages(d.messages)
    , m_output(d.output)
    , m_songs(d.songs)
    , m_queue(d.queue)
    , m_settings(d.settings)
    , m_view(d.view)
    , m_deckA(ChannelKind::DeckA, d.clock, d.messages, d.output)
    , m_deckB(ChannelKind::DeckB, d.clock, d.messages, d.output)
    , m_mix(d.curves, d.clock, *this, d.settings)
{
    for (Deck deck : { Deck::A, Deck::B }) {
        CPlayerChannel& channel = DeckChannel(deck);
        channel.setEndAction([this, deck] { OnDeckEnded(deck); });
        channel.setPositionedHook([this, deck] { StartDeckTimer(deck); });
        channel.setLoadedHook([this](std::uint32_t durationMs) { m_view.SetPositionRange(static_cast<int>(durationMs)); });
        channel.setShapingHook([this, deck] { return CPlayerChannel::Shaping { m_eqRecord, DspLane(deck) }; });
    }
}

MainPlayer::~MainPlayer()
{
    if (m_endAfterMixTimer)
        m_clock.stopTimer(m_endAfterMixTimer);
    KillDeckTimer(Deck::A);
    KillDeckTimer(Deck::B);
}

// ---------------------------------------------------------------------------------------
// Transport bitmaps

void MainPlayer::PressPlay()
{
    if (m_bPauseLit) {
        m_bPauseLit = false;
        m_view.ShowButton(TransportButton::Pause, false);
    }
    if (!m_bPlayLit) {
        m_bPlayLit = true;
        m_view.ShowButton(TransportButton::Play, true);
        Play();
    }
}

void MainPlayer::PressPause()
{
    if (!m_bPauseLit && m_bPlayLit) {
        m_bPauseLit = true;
        m_bPlayLit = false;
        m_view.ShowButton(TransportButton::Pause, true);
        Pause();
        m_view.ShowButton(TransportButton::Play, false);
    }
}

void MainPlayer::PressStop()
{
    m_view.ShowButton(TransportButton::Stop, true);
    if (m_bPlayLit) {
        Stop(true);
        m_bPlayLit = false;
        m_view.ShowButton(TransportButton::Play, false);
    }
    if (m_bPauseLit) {
        Stop(true);
        m_bPauseLit = false;
        m_view.ShowButton(TransportButton::Pause, false);
    }
}

void MainPlayer::ReleaseStop()
{
    m_view.ShowButton(TransportButton::Stop, false);
}

void MainPlayer::PressSkip()
{
    if (m_bPlayLit && !m_queue.IsEmpty()) {
        m_view.ShowButton(TransportButton::Skip, true);
        if (!IsMixing())
            StartMix();
    }
}

void MainPlayer::ReleaseSkip()
{
    m_view.ShowButton(TransportButton::Skip, false);
}

void MainPlayer::EmulateStopClick()
{
    PressStop();
    ReleaseStop();
}

// ---------------------------------------------------------------------------------------
// Play, Pause, Stop

void MainPlayer::Play()
{
    m_view.ShowStatus(kStatusPlaying, statusColors());

    const CSoundDevice* a = m_output.DeckA();
    const CSoundDevice* b = m_output.DeckB();
    if (!a || !b || !a->IsOk() || !b->IsOk()) {
        EmulateStopClick();
        const MsgAnswer answer
            = m_messages.show(Message { kNoMainDeviceQuestion, QStringLiteral("Error"), MsgIcon::Question, MsgButtons::YesNo });
        if (answer == MsgAnswer::Yes)
            m_view.OpenConfiguration();
        return;
    }

    m_bPlayerOn = true;
    m_bEqLive = true;

    if (m_bPaused) {
        if (CStreamBuffer* buffer = CurrentChannel().Buffer())
            buffer->Play();
        m_bPaused = false;
    } else {
        ResetPitch();
        if (m_view.LibraryHasRows() || !m_queue.IsEmpty()) {
            if (m_queue.IsEmpty()) {
                RandomFillIfEmpty();
                LoadNextSong();
            } else {
                TakenSong taken;
                if (TakeFront(taken)) {
                    m_bCurrentDeckA = !m_bCurrentDeckA;
                    m_strDeckPath = taken.path;
                    if (!CurrentChannel().Load(taken.path)) {
                        m_bCurrentDeckA = !m_bCurrentDeckA;
                        m_queue.RemoveFront();
                        RandomFillIfEmpty();
                        m_messages.inform(missingSongMessage(taken.path));
                        EmulateStopClick();
                        return;
                    }
                    StartLoadedDeck(CurrentDeck(), taken);
                }
            }
            RandomFillIfEmpty();
        }
    }
    m_view.EnableDeckSliders(true);
}

void MainPlayer::Pause()
{
    m_view.ShowStatus(kStatusPaused, statusColors());
    if (m_bPlayerOn) {
        m_bPaused = true;
        if (CStreamBuffer* buffer = CurrentChannel().Buffer())
            buffer->Stop();
    }
}

void MainPlayer::Stop(bool byUser)
{
    m_view.ShowStatus(kStatusStopped, statusColors());
    m_bPaused = false;

    // A song end during a mix is the outgoing deck's: the one that is no longer current.
    const Deck deck = (IsMixing() && !byUser) ? otherDeck(CurrentDeck()) : CurrentDeck();

    if (IsMixing() && byUser) {
        m_mix.CancelMix();
        KillDeckTimer(Deck::A);
        KillDeckTimer(Deck::B);
    } else if (m_bPlayerOn) {
        if (byUser || !IsMixing())
            m_bPlayerOn = false;
        CPlayerChannel& channel = DeckChannel(deck);
        if (CStreamBuffer* buffer = channel.Buffer(); buffer && buffer->IsPlaying()) {
            buffer->Stop();
            channel.StartAt(0);
        }
        KillDeckTimer(deck);
    }

    if (!IsMixing()) {
        ShowStopped();
        if (!byUser) {
            m_bPlayLit = false;
            m_bPauseLit = true;
            m_view.ShowButton(TransportButton::Play, false);
        }
    }
}

void MainPlayer::OnDeckEnded(Deck deck)
{
    // A song end during a mix is normally the outgoing song's.  A next song shorter than
    // what is left of the mix ends first: the mix goes on fading the outgoing song out,
    // and once it is over this end counts as the current song's, so the player does not
    // stay "Playing" with nothing to play.
    if (IsMixing() && deck == CurrentDeck()) {
        KillDeckTimer(deck);
        if (m_endAfterMixTimer == 0) {
            m_endAfterMixTimer = m_clock.startTimer(kDeckTimerMs, [this] {
                if (IsMixing())
                    return;
                m_clock.stopTimer(m_endAfterMixTimer);
                m_endAfterMixTimer = 0;
                if (m_bPlayerOn)
                    Stop(false);
            });
        }
        return;
    }
    Stop(false);
}

void MainPlayer::ShowStopped()
{
    m_view.ShowElapsed(0, 0, 0);
    m_view.ShowRemaining(0, 0, 0);
    m_view.SetPosition(0);
}

bool MainPlayer::StartMix()
{
    return m_mix.StartMix();
}

// ---------------------------------------------------------------------------------------
// Taking songs off the play list

bool MainPlayer::TakeFront(TakenSong& taken)
{
    const QueueEntry entry = m_queue.Front();
    if (entry.text.isEmpty())
        return false;
    m_nCurrentSongId = entry.tag;
    PlayListEntry listed;
    listed.text = entry.text;
    listed.tag = entry.tag;
    const ResolvedEntry resolved = ResolvePlayListEntry(listed, m_songs);
    taken.path = resolved.path;
    taken.startPosition = static_cast<std::uint32_t>(std::max(0, resolved.startPositionMs));
    // A full-path entry may still be a library song: the played list names it so.
    taken.song = resolved.song ? resolved.song : m_songs.FindByPath(resolved.path);
    return true;
}

void MainPlayer::LoadNextSong()
{
    for (int attempt = 0; attempt < kMaxSkippedSongs; ++attempt) {
        m_bEqLive = true;
        ResetPitch();
        if (m_queue.IsEmpty())
            m_queue.RandomFill(true, m_strNowPlayingName);

        TakenSong taken;
        if (!TakeFront(taken))
            return;
        m_bCurrentDeckA = !m_bCurrentDeckA;
        m_strDeckPath = taken.path;
        if (CurrentChannel().Load(taken.path)) {
            StartLoadedDeck(CurrentDeck(), taken);
            return;
        }
        // Missing or unreadable: skip it quietly and try the next entry.
        m_bCurrentDeckA = !m_bCurrentDeckA;
        m_queue.RemoveFront();
        RandomFillIfEmpty();
    }
}

void MainPlayer::StartLoadedDeck(Deck deck, const TakenSong& taken)
{
    CPlayerChannel& channel = DeckChannel(deck);
    CStreamBuffer* buffer = channel.Buffer();
    if (!IsMixing() && buffer)
        buffer->SetVolume(100);
    if (taken.startPosition > 0)
        channel.StartAt(taken.startPosition);
    if (buffer && buffer->IsPlaying())
        channel.StartAt(0);
    else if (buffer)
        buffer->Play();
    if (buffer)
        buffer->SetPan(m_view.PanPosition() - 100);
    channel.SetEqualizer(m_eqRecord);
    channel.SetDspFilter(DspLane(deck));

    m_view.SongStarted(taken.song, taken.path);
    m_queue.RemoveFront();
    m_strNowPlayingPath = taken.path;
    ++m_nSongsStarted;
    m_strNowPlayingName = taken.song ? taken.song->GetFileName() : taken.path.section(QLatin1Char('/'), -1);
}

void MainPlayer::RandomFillIfEmpty()
{
    if (m_settings.RandomListFill && m_queue.IsEmpty())
        m_queue.RandomFill(false, m_strNowPlayingName);
}

void MainPlayer::ResetPitch()
{
    m_view.SetPitchPosition(transport::kPitchCentre);
    m_view.ShowPitch(0.0);
}

// ---------------------------------------------------------------------------------------
// Deck timers (ids 0 and 4): time displays, position slider, automatic mix start

void MainPlayer::StartDeckTimer(Deck deck)
{
    TimerId& id = deck == Deck::A ? m_timerA : m_timerB;
    if (id == 0)
        id = m_clock.startTimer(kDeckTimerMs, [this, deck] { OnDeckTimer(deck); });
}

void MainPlayer::KillDeckTimer(Deck deck)
{
    TimerId& id = deck == Deck::A ? m_timerA : m_timerB;
    if (id != 0) {
        m_clock.stopTimer(id);
        id = 0;
    }
}

void MainPlayer::OnDeckTimer(Deck deck)
{
    CPlayerChannel& channel = DeckChannel(deck);
    const CMp3Decoder* decoder = channel.Decoder();
    if (!channel.IsLoaded() || !decoder)
        return;
    const std::uint32_t elapsedMs = decoder->BytesToMs(channel.Played());
    const std::uint32_t lengthMs = channel.DurationMs();
    const transport::TimeParts elapsed = transport::timeParts(elapsedMs);
    const transport::TimeParts length = transport::timeParts(lengthMs);
    const int remaining = transport::remainingSeconds(lengthMs, elapsedMs);

    m_view.ShowElapsed(elapsed.minutes, elapsed.seconds, elapsed.hundredths);
    // Loop points are checked here once loops exist.
    m_mix.CheckAutoStart(remaining);
    // The hundredths pair shows the length's and does not count down.
    m_view.ShowRemaining(remaining / 60, remaining % 60, length.hundredths);
    if (m_bFollowPosition)
        m_view.SetPosition(static_cast<int>(elapsedMs));
}

// ---------------------------------------------------------------------------------------
// Sliders

void MainPlayer::OnPitchSlider(int position)
{
    CPlayerChannel& channel = CurrentChannel();
    if (CStreamBuffer* buffer = channel.Buffer(); buffer && channel.SongRate() > 0)
        buffer->SetFrequency(static_cast<std::uint32_t>(transport::pitchFrequency(static_cast<int>(channel.SongRate()), position)));
    m_view.ShowPitch(transport::pitchDisplay(position));
}

void MainPlayer::OnPanSlider(int position)
{
    if (CStreamBuffer* buffer = CurrentChannel().Buffer())
        buffer->SetPan(position - 100);
}

void MainPlayer::OnPositionTracking()
{
    m_bFollowPosition = false;
}

void MainPlayer::OnPositionReleased(int ms)
{
    if (m_bPlayerOn)
        CurrentChannel().StartAt(static_cast<std::uint32_t>(std::max(0, ms)));
    m_bFollowPosition = true;
}

void MainPlayer::OnMixLengthSlider(int position)
{
    m_mix.SetMixLength(position);
}

void MainPlayer::SetEqualizer(const EqualizerRecord& record)
{
    m_eqRecord = record;
    if (m_bEqLive)
        CurrentChannel().SetEqualizer(record);
}

void MainPlayer::SetDspFilter(DspFilter* filter)
{
    m_pDspModule = filter;
    if (!filter) {
        // Off both decks before its owner may quit it: the outgoing song of a mix too.
        m_deckA.SetDspFilter(nullptr);
        m_deckB.SetDspFilter(nullptr);
    } else if (m_bEqLive) {
        CurrentChannel().SetDspFilter(DspLane(CurrentDeck()));
    }
}

DspFilter* MainPlayer::DspLane(Deck deck) const
{
    return m_pDspModule ? m_pDspModule->Lane(deck == Deck::A ? 0 : 1) : nullptr;
}

// ---------------------------------------------------------------------------------------
// What the automatic mix asks of the player

bool MainPlayer::PlayListEmpty() const
{
    return m_queue.IsEmpty();
}

MixTempo MainPlayer::TempoOfMixSongs() const
{
    MixTempo tempo;
    if (const CSongRecord* current = m_songs.FindById(m_nCurrentSongId))
        tempo.fromBpm = current->GetBpm();
    const QueueEntry next = m_queue.Front();
    if (!next.text.isEmpty() && !next.text.contains(QLatin1Char('/')))
        if (const CSongRecord* song = m_songs.FindById(next.tag))
            tempo.toBpm = song->GetBpm();
    return tempo;
}

void MainPlayer::RandomFill()
{
    RandomFillIfEmpty();
}

void MainPlayer::SetDeckVolume(Deck deck, int volume)
{
    if (CStreamBuffer* buffer = DeckChannel(deck).Buffer())
        buffer->SetVolume(volume);
}

void MainPlayer::StopDeck(Deck deck)
{
    if (CStreamBuffer* buffer = DeckChannel(deck).Buffer(); buffer && buffer->IsPlaying())
        buffer->Stop();
}

int MainPlayer::DeckSongRate(Deck deck) const
{
    return static_cast<int>(DeckChannel(deck).SongRate());
}

void MainPlayer::SetDeckFrequency(Deck deck, int hz)
{
    if (CStreamBuffer* buffer = DeckChannel(deck).Buffer())
        buffer->SetFrequency(static_cast<std::uint32_t>(hz));
}

void MainPlayer::StopDeckTimer(Deck deck)
{
    KillDeckTimer(deck);
}
