#include "app/player/MainPlayer.h"

#include "app/player/TransportMath.h"
#include "audio/DspFilter.h"
#include "audio/SongDecoder.h"
#include "audio/SongAnalyzer.h"
#include "audio/SoundBuffer.h"
#include "library/CSongArray.h"
#include "platform/Messages.h"
#include "playlists/PlayListResolve.h"
#include "settings/AppSettings.h"

#include <cmath>

namespace {

constexpr int kDeckTimerMs = 50;

// The most songs one start puts on the play list at random when their files cannot be
// opened: a library of nothing but missing files must not keep the player busy for ever.
// Entries already queued are each tried once.
constexpr int kMaxRandomPicks = 50;

const QString kNoMainDeviceQuestion = QStringLiteral(
    "There is no soundcard assigned to the main device or your soundcard and drivers are not installed properly. "
    "Would you like to try to assign a soundcard to the main device?");

const QString kCardLostMessage = QStringLiteral(
    "The main sound card stopped playing. It may have been unplugged, or another program may have taken it. "
    "The main player has stopped.");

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
        channel.setCardLostAction([this] { OnCardLost(); });
        channel.setPositionedHook([this, deck] { OnDeckPositioned(deck); });
        channel.setLoadedHook([this](std::uint32_t durationMs) { m_view.SetPositionRange(static_cast<int>(durationMs)); });
        channel.setShapingHook([this, deck] {
            return CPlayerChannel::Shaping { m_eqRecord, DspLane(deck), m_plans[size_t(deck)].gain };
        });
    }
}

MainPlayer::~MainPlayer()
{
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

    if (!MainCardUsable()) {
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
        if (!PlayFront())
            return;
    }
    m_view.EnableDeckSliders(true);
}

bool MainPlayer::PlayFront()
{
    RandomFillIfEmpty();
    // Play always finds a song while the library has one, whatever the option says.
    if (m_queue.IsEmpty() && m_view.LibraryHasRows())
        m_queue.RandomFill(true, m_strNowPlayingName);
    TakenSong taken;
    if (!TakeAudibleFront(taken)) {
        // Nothing to play: not "Playing" at 00:00:00 with nothing behind it.
        EmulateStopClick();
        return false;
    }
    const Deck deck = otherDeck(CurrentDeck());
    m_strDeckPath = taken.path;
    m_plans[size_t(deck)] = taken.plan;
    m_beats[size_t(deck)] = taken.beat;
    if (!DeckChannel(deck).Load(taken.path)) {
        m_queue.RemoveFront();
        RandomFillIfEmpty();
        // Stopped before the message, so that the window behind it reads "Stopped".
        EmulateStopClick();
        m_messages.inform(unplayableSongMessage(taken.path));
        return false;
    }
    m_bCurrentDeckA = deck == Deck::A;
    StartLoadedDeck(deck, taken);
    RandomFillIfEmpty();
    return true;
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

    if (byUser) {
        m_bStopAfterMix = false;
        m_mix.Glide().Stop();
    }
    if (IsMixing() && byUser) {
        m_mix.CancelMix();
        KillDeckTimer(Deck::A);
        KillDeckTimer(Deck::B);
        // Stopped, not on: a released position thumb must not start a deck again, and
        // the session bus must not report "Playing".
        m_bPlayerOn = false;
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

    if (!m_bPlayerOn)
        m_view.PlayerStopped();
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
    StopEndedDeck(deck);
    // An outgoing song that played out inside its mix, or after it: that deck is done.
    if (deck != CurrentDeck() || !m_bPlayerOn)
        return;

    if (IsMixing()) {
        if (!m_mix.IncomingStarted()) {
            // The song ended before the next one came in (a mix started late): the next
            // song starts at once and the mix is over.
            if (!m_mix.CutToNextSong())
                Stop(false);
        } else if (StartNextSong(deck, false)) {
            // The next song ended inside its own mix-in: the one after it took its place.
            RandomFillIfEmpty();
        } else {
            // Nothing left: the play ends once the mix is over.
            m_bStopAfterMix = true;
        }
        return;
    }
    // A song that ended before its mix point (shorter than StartMixTime, or too short
    // for a mix, or sought past it): the next song starts directly.
    if (m_settings.AutoMix) {
        RandomFillIfEmpty();
        if (!m_queue.IsEmpty() && StartNextSong(otherDeck(deck), false)) {
            RandomFillIfEmpty();
            return;
        }
    }
    Stop(false);
}

void MainPlayer::StopEndedDeck(Deck deck)
{
    CPlayerChannel& channel = DeckChannel(deck);
    if (CStreamBuffer* buffer = channel.Buffer(); buffer && buffer->IsPlaying()) {
        buffer->Stop();
        channel.StartAt(0);
    }
    KillDeckTimer(deck); // after StartAt, which starts it
}

void MainPlayer::MixEnded()
{
    if (std::exchange(m_bStopAfterMix, false) && m_bPlayerOn)
        Stop(false);
}

bool MainPlayer::MainCardUsable() const
{
    const CSoundDevice* a = m_output.DeckA();
    const CSoundDevice* b = m_output.DeckB();
    return a && b && a->IsOk() && b->IsOk() && !a->CardLost() && !b->CardLost();
}

void MainPlayer::OnCardLost()
{
    // Both decks share the card and each reports it: the first report stops the player,
    // so the DJ is told once.
    if (!m_bPlayerOn && !IsMixing())
        return;
    EmulateStopClick();
    if (m_bPlayerOn || IsMixing())
        Stop(true);
    m_messages.show(Message { kCardLostMessage, appTitle(), MsgIcon::Error });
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

bool MainPlayer::TakeFront(TakenSong& taken) const
{
    const QueueEntry entry = m_queue.Front();
    if (entry.text.isEmpty())
        return false;
    PlayListEntry listed;
    listed.text = entry.text;
    listed.tag = entry.tag;
    listed.path = entry.path;
    const ResolvedEntry resolved = ResolvePlayListEntry(listed, m_songs);
    taken.path = resolved.path;
    taken.startPosition = static_cast<std::uint32_t>(std::max(0, resolved.startPositionMs));
    // A full-path entry may still be a library song: the played list names it so.
    taken.song = resolved.song ? resolved.song : m_songs.FindByPath(resolved.path);
    taken.id = entry.tag;
    const std::optional<AnalysisResult> analysis = m_analysis ? m_analysis(taken.path) : std::nullopt;
    taken.plan = m_analysis ? planSong(analysis, m_settings) : SongPlan {};
    taken.beat = songBeatOf(analysis, taken.song);
    return true;
}

bool MainPlayer::TakeAudibleFront(TakenSong& taken)
{
    for (int skipped = 0; TakeFront(taken); ++skipped) {
        if (!taken.plan.silent)
            return true;
        m_queue.RemoveFront();
        // A library of nothing but silence must not keep refilling the list for ever.
        if (skipped < kMaxRandomPicks)
            RandomFillIfEmpty();
    }
    return false;
}

std::uint32_t MainPlayer::StartPositionOf(const TakenSong& taken)
{
    return taken.startPosition > 0 ? taken.startPosition : taken.plan.startMs;
}

bool MainPlayer::LoadNextSong()
{
    if (!MainCardUsable()) {
        OnCardLost();
        return false;
    }
    return StartNextSong(otherDeck(CurrentDeck()), true);
}

bool MainPlayer::StartNextSong(Deck deck, bool fillAtRandom)
{
    int picks = 0;
    for (;;) {
        m_bEqLive = true;
        ResetPitch();
        if (m_queue.IsEmpty()) {
            if (++picks > kMaxRandomPicks)
                return false;
            if (fillAtRandom)
                m_queue.RandomFill(true, m_strNowPlayingName);
            else
                RandomFillIfEmpty();
        }
        TakenSong taken;
        if (!TakeFront(taken))
            return false;
        m_strDeckPath = taken.path;
        m_plans[size_t(deck)] = taken.plan;
    m_beats[size_t(deck)] = taken.beat;
        if (!taken.plan.silent && DeckChannel(deck).Load(taken.path)) {
            m_bCurrentDeckA = deck == Deck::A;
            StartLoadedDeck(deck, taken);
            return true;
        }
        // Missing, not playable or all silence: skipped quietly, the next entry follows.
        m_queue.RemoveFront();
    }
}

void MainPlayer::StartLoadedDeck(Deck deck, const TakenSong& taken)
{
    CPlayerChannel& channel = DeckChannel(deck);
    CStreamBuffer* buffer = channel.Buffer();
    if (!IsMixing() && buffer)
        buffer->SetVolume(100);
    if (const std::uint32_t start = StartPositionOf(taken); start > 0)
        channel.StartAt(start);
    if (buffer && buffer->IsPlaying())
        channel.StartAt(0);
    else if (buffer)
        buffer->Play();
    if (buffer)
        buffer->SetPan(m_view.PanPosition() - 100);
    channel.SetEqualizer(m_eqRecord);
    channel.SetDspFilter(DspLane(deck));

    m_nCurrentSongId = taken.id;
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

int MainPlayer::MixRemaining(Deck deck, std::uint32_t lengthMs, std::uint32_t elapsedMs) const
{
    const std::optional<std::uint32_t> musicEndMs = m_plans[size_t(deck)].endMs;
    return transport::remainingSeconds(musicEndMs ? std::min(*musicEndMs, lengthMs) : lengthMs, elapsedMs);
}

void MainPlayer::OnDeckPositioned(Deck deck)
{
    StartDeckTimer(deck);
    // Where the song now is counts as the deck's last tick: a seek past the mix point
    // must not look like playback that passed it.
    const CPlayerChannel& channel = DeckChannel(deck);
    if (const SongDecoder* decoder = channel.Decoder())
        RemainingSeen(deck) = MixRemaining(deck, channel.DurationMs(), decoder->BytesToMs(channel.Played()));
}

void MainPlayer::OnDeckTimer(Deck deck)
{
    CPlayerChannel& channel = DeckChannel(deck);
    const SongDecoder* decoder = channel.Decoder();
    if (!channel.IsLoaded() || !decoder)
        return;
    const std::uint32_t lengthMs = channel.DurationMs();
    // A loop first: the displays and the mix start see where the deck is after it.
    if (m_loopTest) {
        if (const std::optional<std::uint32_t> start = m_loopTest(decoder->BytesToMs(channel.Played()), lengthMs))
            channel.StartAt(*start);
    }
    const std::uint32_t elapsedMs = decoder->BytesToMs(channel.Played());
    const transport::TimeParts elapsed = transport::timeParts(elapsedMs);
    const transport::TimeParts length = transport::timeParts(lengthMs);
    const int remaining = transport::remainingSeconds(lengthMs, elapsedMs);
    const int remainingMusic = MixRemaining(deck, lengthMs, elapsedMs);
    const std::optional<std::uint32_t> musicEndMs = m_plans[size_t(deck)].endMs;

    m_view.ShowElapsed(elapsed.minutes, elapsed.seconds, elapsed.hundredths);
    // Against the previous tick's: a mix point passed while this thread was held up (the
    // tick of that second never came) still starts the mix.
    m_mix.CheckAutoStart(remainingMusic, std::exchange(RemainingSeen(deck), remainingMusic));
    // The hundredths pair shows the length's and does not count down.
    m_view.ShowRemaining(remaining / 60, remaining % 60, length.hundredths);
    if (m_bFollowPosition)
        m_view.SetPosition(static_cast<int>(elapsedMs));
    // Music over with no mix to carry it (a song too short for one, or sought past its
    // mix point): its silent tail is not played, the next song follows now.
    if (musicEndMs && elapsedMs >= *musicEndMs && m_settings.AutoMix && deck == CurrentDeck() && !m_bPaused)
        OnDeckEnded(deck);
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

std::optional<std::uint32_t> MainPlayer::NextSongMs()
{
    TakenSong taken;
    while (TakeFront(taken)) {
        // A header walk, as for the play list's length column; never a blocking open.
        const std::optional<std::uint32_t> length = taken.plan.silent ? std::nullopt : analyzeSongLength(taken.path);
        if (length) {
            const std::uint32_t end = std::min(*length, taken.plan.endMs.value_or(*length));
            return end - std::min(end, StartPositionOf(taken));
        }
        m_queue.RemoveFront();
    }
    return std::nullopt;
}

MixTempo MainPlayer::TempoOfMixSongs() const
{
    MixTempo tempo;
    if (const CSongRecord* current = m_songs.FindById(m_nCurrentSongId))
        tempo.fromBpm = current->GetWholeTempo();
    TakenSong next;
    if (TakeFront(next) && next.song && !isFullPathText(m_queue.Front().text))
        tempo.toBpm = next.song->GetWholeTempo();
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

int MainPlayer::DeckFrequency(Deck deck) const
{
    const CStreamBuffer* buffer = DeckChannel(deck).Buffer();
    return buffer ? static_cast<int>(buffer->Frequency()) : 0;
}

std::optional<double> MainPlayer::DeckPlayPosition(Deck deck)
{
    CPlayerChannel& channel = DeckChannel(deck);
    const CStreamBuffer* buffer = channel.Buffer();
    const SongDecoder* decoder = channel.Decoder();
    if (!channel.IsLoaded() || !buffer || !decoder || !buffer->IsPlaying())
        return std::nullopt;
    const std::optional<PcmFormat> format = decoder->GetFormat();
    if (!format || format->bytesPerSecond() == 0)
        return std::nullopt;
    return double(channel.PlayPosition()) / format->bytesPerSecond();
}

void MainPlayer::SeekDeck(Deck deck, double seconds)
{
    CPlayerChannel& channel = DeckChannel(deck);
    if (channel.IsLoaded())
        channel.StartAt(static_cast<std::uint32_t>(std::lround(std::max(0.0, seconds) * 1000.0)));
}

void MainPlayer::StopDeckTimer(Deck deck)
{
    KillDeckTimer(deck);
}
