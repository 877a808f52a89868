/*
 * Plays one chosen library song on the headphone channel and writes start positions into that
 * song's record. LoadSong only notes the choice; OnHPlay looks the record up, opens its file and
 * starts the buffer, and the channel's hooks then set up the slider and start the timer that
 * follows playback. The chosen song and the one open on the channel can differ, and
 * m_bChannelHoldsSong tells whether the slider's position belongs to the chosen one. Song end and
 * card loss both finish in OnHStop.
 */
#include "mixing/HeadphonePlayer.h"

#include "audio/SongDecoder.h"
#include "audio/SongAnalyzer.h"
#include "audio/SoundBuffer.h"
#include "library/CSongArray.h"
#include "platform/Messages.h"

#include <algorithm>

namespace {

constexpr int kTimerMs = 50;

const QString kNothingToPlay = QStringLiteral(
    "You must load the headphone player by clicking on a song on to the headphone player from the song list");
const QString kNothingToMark = QStringLiteral("You must load the headphone player by clicking on a song from the song list");
const QString kNoDeviceQuestion = QStringLiteral(
    "There is no soundcard assigned to the headphone player or the drivers are not installed properly. Would you "
    "like to try to assign a soundcard to the headphoneplayer?");
const QString kCardLost = QStringLiteral(
    "The headphone sound card stopped playing. It may have been unplugged, or another program may have taken it. "
    "The headphone player has stopped.");

void informNoSong(MessageService& messages, const QString& text)
{
    messages.show(Message { text, appTitle(), MsgIcon::Information });
}

// A song the library no longer holds (a refresh since it was loaded): said as for a
// file that has gone, since that is what happened to it.
void informSongGone(MessageService& messages, const QString& text)
{
    messages.inform(songNotFoundMessage(text));
}

} // namespace

HeadphonePlayer::HeadphonePlayer(const Deps& d)
    : m_clock(d.clock)
    , m_messages(d.messages)
    , m_output(d.output)
    , m_songs(d.songs)
    , m_view(d.view)
    , m_channel(ChannelKind::Headphone, d.clock, d.messages, d.output)
{
    m_channel.setEndAction([this] { OnHStop(); });
    m_channel.setCardLostAction([this] { OnCardLost(); });
    // OnTimer stops its own timer once nothing is loaded, so each positioning starts it again if
    // needed. The check for 0 keeps a second timer from running beside the first.
    m_channel.setPositionedHook([this] {
        if (m_timer == 0)
            m_timer = m_clock.startTimer(kTimerMs, [this] { OnTimer(); });
    });
    m_channel.setLoadedHook([this](std::uint32_t durationMs) {
        m_view.SetSliderRange(static_cast<int>(durationMs));
        m_view.SetSliderPosition(0);
        ShowSliderSong();
    });
}

HeadphonePlayer::~HeadphonePlayer()
{
    // The timer's callback captures this, so it must not outlive the player.
    if (m_timer != 0)
        m_clock.stopTimer(m_timer);
}

void HeadphonePlayer::LoadSong(const QString& text, std::int32_t songId)
{
    if (m_bHeadphoneOn)
        return;
    m_bHasSong = true;
    m_strSongText = text;
    m_nSongId = songId;
    const CSongRecord* song = LoadedSong();
    // Choosing the song that is still open on the channel keeps the slider valid for it. With
    // another song the flag turns false, and OnHStart then stores 0 instead of a position in the
    // wrong song.
    m_bChannelHoldsSong = song && m_channel.IsLoaded() && song->GetFullPath() == m_strHeadphonePath;
    m_view.ShowLoadedSong(text, songId);
    m_view.ShowStartTime({});
}

CSongRecord* HeadphonePlayer::LoadedSong() const
{
    if (!m_bHasSong)
        return nullptr;
    // The identifier alone is not enough: after a renumbering it can name a different song, so the
    // file name must match too before the search by name is skipped.
    if (CSongRecord* song = m_songs.FindById(m_nSongId); song && song->GetFileName() == m_strSongText)
        return song;
    return m_songs.FindByFileName(m_strSongText);
}

bool HeadphonePlayer::DeviceUsable() const
{
    const CSoundDevice* device = m_output.Headphone();
    return device && device->IsOk() && !device->CardLost();
}

void HeadphonePlayer::OnHPlay()
{
    if (!m_bHasSong) {
        informNoSong(m_messages, kNothingToPlay);
        return;
    }
    if (!DeviceUsable()) {
        const Message question { kNoDeviceQuestion, QStringLiteral("Error"), MsgIcon::Question, MsgButtons::YesNo };
        if (m_messages.show(question) == MsgAnswer::Yes)
            m_view.OpenConfiguration();
        // The press ends here even after a Yes; playing needs another HPlay once a card is
        // assigned.
        return;
    }
    const CSongRecord* song = LoadedSong();
    if (!song) {
        informSongGone(m_messages, m_strSongText);
        return;
    }
    // Set before Load, because the loaded hook calls ShowSliderSong, which passes this path to the
    // view and compares the record with it.
    m_strHeadphonePath = song->GetFullPath();
    if (!m_channel.Load(m_strHeadphonePath)) {
        m_bChannelHoldsSong = false;
        // The slider no longer stands for the song before.
        m_view.ShowSliderSong(QString(), 0);
        m_messages.inform(unplayableSongMessage(m_strHeadphonePath));
        return;
    }
    // A new buffer is stopped at the song's beginning.
    CStreamBuffer* buffer = m_channel.Buffer();
    if (buffer->IsPlaying())
        m_channel.StartAt(0);
    else
        buffer->Play();
    m_bChannelHoldsSong = true;
    m_view.EnableSlider();
    m_bHeadphoneOn = true;
}

void HeadphonePlayer::OnHStop()
{
    if (!m_bHeadphoneOn)
        return;
    // Only a playing buffer is stopped and rewound, but the flag is cleared in either case, so
    // LoadSong accepts a new choice again.
    if (CStreamBuffer* buffer = m_channel.Buffer(); buffer && buffer->IsPlaying()) {
        buffer->Stop();
        m_channel.StartAt(0);
    }
    m_bHeadphoneOn = false;
}

void HeadphonePlayer::OnHStart()
{
    if (!m_bHasSong) {
        informNoSong(m_messages, kNothingToMark);
        return;
    }
    CSongRecord* song = LoadedSong();
    if (!song) {
        informSongGone(m_messages, m_strSongText);
        return;
    }
    // The slider follows the song the channel holds: a song only listed since (chosen
    // while the player was off, not yet played) is marked at its beginning, not at a
    // place in the other song.
    const int ms = m_bChannelHoldsSong ? std::max(0, m_view.SliderPosition()) : 0;
    // With the slider at 83000 and the chosen song on the channel, 83000 is stored; if the channel
    // holds another song, 0 is. The record is written before ShowSliderSong, which reads the cue
    // back from it.
    song->SetStartPosition(ms);
    if (m_bChannelHoldsSong)
        ShowSliderSong();
    // The display shows what was stored.
    m_view.ShowStartTime(transport::timeParts(static_cast<std::uint32_t>(ms)));
}

void HeadphonePlayer::OnHReset()
{
    if (!m_bHasSong) {
        informNoSong(m_messages, kNothingToMark);
        return;
    }
    if (CSongRecord* song = LoadedSong())
        song->SetStartPosition(0);
    if (m_bChannelHoldsSong)
        ShowSliderSong();
    m_view.ShowStartTime({});
}

void HeadphonePlayer::ShowSliderSong()
{
    // The channel opens the loaded song (HPlay); its record holds the cue point.
    const CSongRecord* song = LoadedSong();
    // After a new choice m_strHeadphonePath still names the song opened before. Its path is then
    // shown with cue 0, so the chosen song's cue never appears on the other song's slider.
    const bool same = song && song->GetFullPath() == m_strHeadphonePath;
    m_view.ShowSliderSong(m_strHeadphonePath, same ? std::max(0, song->GetStartPosition()) : 0);
}

void HeadphonePlayer::OnSlider(int ms)
{
    // Clamped before the cast, since −5 would otherwise become 4294967291 ms.
    m_channel.StartAt(static_cast<std::uint32_t>(std::max(0, ms)));
}

void HeadphonePlayer::OnTimer()
{
    const SongDecoder* decoder = m_channel.Decoder();
    if (!m_channel.IsLoaded() || !decoder) {
        // Nothing to follow until the next song is positioned.
        m_clock.stopTimer(m_timer);
        m_timer = 0;
        return;
    }
    // The channel counts played bytes, and the decoder turns them into the milliseconds that the
    // slider and both time displays use.
    const std::uint32_t elapsedMs = decoder->BytesToMs(m_channel.Played());
    const std::uint32_t lengthMs = m_channel.DurationMs();
    m_view.ShowTime(m_view.ShowsRemainingTime() ? transport::remainingParts(lengthMs, elapsedMs)
                                                : transport::timeParts(elapsedMs));
    m_view.SetSliderPosition(static_cast<int>(elapsedMs));
}

void HeadphonePlayer::OnCardLost()
{
    if (!m_bHeadphoneOn)
        return;
    // Stopped before the message is shown, so the player is already off while it is up and a
    // repeated report ends at the check above.
    OnHStop();
    m_messages.show(Message { kCardLost, appTitle(), MsgIcon::Error });
}
