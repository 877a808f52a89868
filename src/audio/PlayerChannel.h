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
//
// Key lock (SetKeyLock, KeyLockStage.h).  While it is on, a song played at another speed
// than its own (the buffer's frequency: the pitch slider, pitch matching and its glide)
// keeps its key: the worker writes the song into the buffer through a key-lock stage,
// whose stretcher runs only while the frequency is not the song's rate; at the song's
// rate the bytes are the decoder's, bit for bit.  Off, the channel reads the decoder as
// it always did.  The tempo follows a frequency change at once (the card mixer plays the
// buffer at that speed); the key follows from what the worker writes next, so under key
// lock the buffer is kept only kKeyLockAheadMs ahead of the card, instead of up to 0.8 s,
// and the key settles some 140 ms after a change (tests/audio/key_lock_test.cpp measures
// it and holds it under 200 ms: kKeyLockAheadMs, up to a worker tick, and the
// stretcher's own delay of some 30 ms).
//
// Positions under key lock.  The stage writes one frame for each frame of the song and
// takes its stretcher's start delay off (KeyLockStage.h), so a byte of the buffer still
// stands for a byte of the song: Played() is the song position whose sound the card is
// taking now, as without key lock, to within a millisecond; a song heard at speed s
// advances its position by s song seconds per second.  Seeks, the song's end and the
// equalizer's re-decoding work in song positions as they do without it.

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

class KeyLockStage;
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
    // Under key lock: audio the worker keeps in the buffer ahead of the card (a new
    // speed's key is heard after it), and the most it writes at once.
    static constexpr int kKeyLockAheadMs = 120;
    static constexpr PcmFrames kKeyLockPieceFrames = 1024;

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
        bool keyLock = false; // SetKeyLock for the song
    };
    void setShapingHook(std::function<Shaping()> hook) { m_shaping = std::move(hook); }

    // Under the channel lock, for the decoder of the current song (nothing when empty).
    // A record that needs another headroom (EqualizerRecord.h) than the one before is
    // heard at once: the song is decoded again from where the card is, with the buffer's
    // makeup gain to match.  Otherwise the change follows what is buffered.
    void SetEqualizer(const EqualizerRecord& record);
    void SetDspFilter(DspFilter* filter);

    // Key lock on or off (see the top of this file); any thread.  The worker writes what
    // follows accordingly from its next tick: turned on, it is heard after what the
    // buffer held (up to 0.8 s); turned off, within kKeyLockAheadMs.  A channel starts
    // without it; a song opened with a shaping hook takes the hook's say.
    void SetKeyLock(bool on) { m_bKeyLock = on; }
    bool KeyLock() const { return m_bKeyLock.load(); }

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
    // Under the lock: tops the buffer up through the key-lock stage.
    void feedKeyLocked(bool keyLock);
    // Under the lock: the stage, made when first needed.
    KeyLockStage& keyLockStage();
    // Under the lock: the frequency the stage keeps the key for (the song's own rate,
    // which passes the song through, when key lock is off).
    std::uint32_t keyLockFrequency(bool keyLock) const;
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
    // Key lock: the flag, and the stage between the decoder and the buffer.  While the
    // stage reads the decoder (m_bViaStage) it knows the song position written next;
    // otherwise m_nWriteFrame does (frames, negative in an MP3's lead-in).
    std::atomic<bool> m_bKeyLock { false };
    std::unique_ptr<KeyLockStage> m_pKeyLock;
    bool m_bViaStage = false;
    std::int64_t m_nWriteFrame = 0;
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
