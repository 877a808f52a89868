#pragma once
// CPlayerChannel: one song playing on one output device.  It owns the song's decoder, a
// looping stream buffer about one second long, and a worker that keeps the buffer
// filled, counts how far playback has got and notices the end of the song.
//
// The program has four: deck A and deck B of the main player, the headphone channel
// and the effect channel.  They differ only in their device slot, whether a new song
// starts silent, and what their owner hooks to them (end action, time display, slider).
//
// Threads and locks.  Everything but the worker's tick is called on the user-interface
// thread.  Each channel has one mutex: the worker holds it for a whole Feed, StartAt
// for its whole body, SetEqualizer and SetDspFilter while they change the decoder.  No
// code holds two channel locks: a channel never calls another channel, and the hooks
// run without the lock.  The worker hands a song end to the user-interface thread
// through Clock::post and goes on; the end action runs there, once per song end.
// Played(), DurationMs() and IsLoaded() may be read without the lock.

#include "audio/EqualizerRecord.h"
#include "audio/PcmFormat.h"
#include "audio/SoundDevice.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class SongDecoder;
class CStreamBuffer;
class Clock;
class ClockWorker;
class DspFilter;
class MessageService;

enum class ChannelKind { DeckA, DeckB, Headphone, Effect };

// What differs between the four channels.
struct ChannelTraits {
    const char* workerName;
    CSoundOutput::Slot slot;
    bool startsSilent; // the decks: the main player or the mix raises the volume
};
ChannelTraits channelTraits(ChannelKind kind);

class CPlayerChannel {
public:
    // Blocks decoded per chunk: the most one tick writes, and what StartAt primes.
    static constexpr std::uint32_t kChunkBlocks = 7;
    static constexpr int kTickMs = 20;
    // A playing buffer whose card has taken nothing for this long counts as lost.
    static constexpr int kStalledMs = 3000;

    // The clock, the message service and the output slots must outlive the channel.
    CPlayerChannel(ChannelKind kind, Clock& clock, MessageService& messages, CSoundOutput& output);
    ~CPlayerChannel();
    CPlayerChannel(const CPlayerChannel&) = delete;
    CPlayerChannel& operator=(const CPlayerChannel&) = delete;

    // The end action: runs on the user-interface thread once the card has taken the
    // song's last sample (found within one tick), once per song end.  A StartAt or Open
    // after the end was found and before the action ran cancels it.
    void setEndAction(std::function<void()> action) { m_endAction = std::move(action); }
    // Runs on the user-interface thread when the card stopped taking audio while the
    // song played (unplugged, its stream ended by itself, or nothing consumed for
    // kStalledMs): the song would never end.  Once per positioning.
    void setCardLostAction(std::function<void()> action) { m_cardLost = std::move(action); }
    // Runs after every StartAt (the owner's time display timer).
    void setPositionedHook(std::function<void()> hook) { m_positioned = std::move(hook); }
    // Runs after Load opened a song, with its duration in ms (the owner's position slider).
    void setLoadedHook(std::function<void(std::uint32_t)> hook) { m_loaded = std::move(hook); }

    // Replaces the current song by the file at path, on the device its slot holds now,
    // stopped at 0 with the worker running.  False, and nothing loaded, when the file
    // cannot be decoded or the buffer cannot be made; the previous song is gone either way.
    bool Open(const QString& path);
    // Open, then the loaded hook.
    bool Load(const QString& path);
    // Positions the song at ms (clamped to its length): the buffer is primed so that
    // playback starts exactly there; it plays on only if it was playing.
    void StartAt(std::uint32_t ms);
    // One worker tick: count what was played, find the song's end, top the buffer up.
    void Feed();

    // How each song sounds from its first block: asked as the song is opened, before
    // anything is decoded (the main player's equalizer record and effect).
    struct Shaping {
        EqualizerRecord equalizer {};
        DspFilter* filter = nullptr;
        float gain = 1.0f; // linear, before the equalizer (SongDecoder::SetGain)
    };
    void setShapingHook(std::function<Shaping()> hook) { m_shaping = std::move(hook); }

    // Under the channel lock, for the decoder of the current song (nothing when empty).
    // A record that needs another headroom (EqualizerRecord.h) than the one before is
    // heard at once: the song is decoded again from where the card is, with the buffer's
    // makeup gain to match.  Otherwise the change follows what is buffered.
    void SetEqualizer(const EqualizerRecord& record);
    void SetDspFilter(DspFilter* filter);

    ChannelKind Kind() const { return m_kind; }
    bool IsLoaded() const { return m_bLoaded.load(); }
    // Null when nothing is loaded.  Volume, pan, frequency, Play and Stop go through the buffer.
    SongDecoder* Decoder() const { return m_pDecoder.get(); }
    CStreamBuffer* Buffer() const { return m_pBuffer.get(); }
    // Song position in PCM bytes of the song's format; never past the song's end.
    SongBytes Played() const { return m_nPlayed.load(); }
    // The same at this moment: Played() moves once a worker tick, this adds what the
    // card has taken since.  Takes the channel lock; user-interface thread.
    SongBytes PlayPosition();
    std::uint32_t DurationMs() const { return m_nDuration.load(); }
    std::uint32_t SongRate() const { return m_nSongRate; }

private:
    void unload();
    void startWorker();
    // Under the lock, with the buffer stopped: primes it so that playback goes on from
    // song position (bytes) exactly, at the decoder's level; sets played.
    void primeAt(SongBytes position);
    // Under the lock: counts consumed bytes as played and finds the song's end.
    void account(PcmBytes consumed);
    void endFound();
    void watchCard(PcmBytes consumed);
    void postToUi(std::function<void()> CPlayerChannel::*action);

    const ChannelKind m_kind;
    const ChannelTraits m_traits;
    Clock& m_clock;
    MessageService& m_messages;
    CSoundOutput& m_output;

    std::mutex m_mutex;
    std::unique_ptr<SongDecoder> m_pDecoder;
    std::unique_ptr<CStreamBuffer> m_pBuffer;
    std::vector<unsigned char> m_scratch; // one chunk, for StartAt's priming
    PcmBytes m_nChunk = 0;
    std::atomic<bool> m_bLoaded { false };
    std::atomic<std::uint32_t> m_nDuration { 0 };
    std::atomic<SongBytes> m_nPlayed { 0 };
    std::uint32_t m_nSongRate = 0;

    // Song ends: the worker posts once per position (m_bEndPosted), tagged with the
    // position's number, which StartAt and Open advance.  The token tells a posted end
    // whether the channel still exists.
    bool m_bEndPosted = false;
    bool m_bLossPosted = false;
    int m_nStalledTicks = 0;
    std::atomic<std::uint32_t> m_nPosition { 0 };
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    std::unique_ptr<ClockWorker> m_pWorker;
    std::function<void()> m_endAction;
    std::function<void()> m_cardLost;
    std::function<void()> m_positioned;
    std::function<void(std::uint32_t)> m_loaded;
    std::function<Shaping()> m_shaping;
};
