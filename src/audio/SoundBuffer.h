#pragma once
// Secondary sound buffers and the looping stream buffer a player channel feeds.
//
// A CSoundBuffer is a block of PCM in its own format that its card's mixer plays at a
// play cursor, with volume, pan and frequency.  CStreamBuffer is a looping buffer used as
// a ring: the channel worker appends decoded audio behind the play cursor (Write) while
// the mixer reads ahead of it.
//
// Threads: a buffer is created (and destroyed) before (and after) any other use.
// Play, Stop, IsPlaying, GetPlayCursor, SetVolume, SetPan, SetFrequency and
// SetMakeupGain may then be called from any thread (the user-interface thread in
// practice, without the channel lock).  Write, Lock/Unlock, FreeBytes, ConsumedBytes, Prime,
// SetPlayCursor and Reset of one stream buffer must be serialised by its owner (the
// channel lock).  The mixer never waits for any of them.
//
// Failures are reported as message boxes through the device's MessageService; the
// operation then goes on as described at each method (nothing is thrown).

#include "audio/PcmFormat.h"
#include "audio/VolumeCurve.h"

#include <cstdint>
#include <memory>

class CSoundDevice;
class MessageService;
class SoundCard;
struct Voice;

// The one or two regions of a lock: two when the locked range runs past the end of the
// buffer and continues at offset 0.  The regions point into the buffer's own memory.
struct LockRegions {
    std::uint8_t* first = nullptr;
    PcmBytes firstBytes = 0;
    std::uint8_t* second = nullptr;
    PcmBytes secondBytes = 0;

    PcmBytes total() const { return firstBytes + secondBytes; }
};

class CSoundBuffer {
public:
    explicit CSoundBuffer(MessageService& messages);
    // Stops the buffer and releases it; returns once the mixer no longer reads it.
    virtual ~CSoundBuffer();
    CSoundBuffer(const CSoundBuffer&) = delete;
    CSoundBuffer& operator=(const CSoundBuffer&) = delete;

    // Creates the buffer on the device's card: size bytes of format, looping or not.
    // Records size and format either way.  A device that is not ok leaves the buffer
    // not created, silently; a refused buffer shows "Error creating sound buffer".
    // Returns whether the buffer is created.
    bool Create(CSoundDevice& device, const PcmFormat& format, bool looping, PcmBytes size);

    // Fills the whole buffer with silence (0 for 16-bit, 0x80 for 8-bit).
    void Clear();
    // Starts playing from the play cursor (looping if created looping).
    void Play();
    // Stops playing; the play cursor stays.  When Stop returns the mixer is not reading
    // the buffer, so its bytes may be rewritten.
    void Stop();
    bool IsPlaying() const;
    // The play cursor in bytes, 0..size-1 (0 if not created).
    PcmBytes GetPlayCursor() const;

    // Volume 0..100 on the logarithmic curve (above 100 counts as 100).
    void SetVolume(int volume);
    // Pan -100 (left) .. 100 (right), clamped.
    void SetPan(int pan);
    // Playback rate in Hz; 0 restores the format's own rate.  DirectSound's range
    // (100..200000 Hz) applies: a value outside it is refused and changes nothing.
    void SetFrequency(std::uint32_t hz);
    // A linear factor on the buffer's samples, on top of volume and pan, for audio
    // stored below its true level (a deck's song decoded with room for an equalizer
    // boost); the card's limiter takes what passes full scale.  1 (the default) leaves
    // the samples exact.  Unlike volume it is not ramped: change it while the buffer is
    // stopped, together with the bytes it belongs to.
    void SetMakeupGain(float factor);
    float MakeupGain() const;

    // The card stopped taking audio (unplugged, its stream ended by itself): a playing
    // buffer stays where it is.  Any thread.
    bool CardFailed() const;

    bool IsCreated() const { return m_bCreated; }
    bool IsLooping() const { return m_bLooping; }
    PcmBytes Size() const { return m_nSize; }
    const PcmFormat& Format() const { return m_format; }
    // Last values given (after clamping), and what they became in hundredths of a dB.
    int Volume() const { return m_nVolume; }
    int Pan() const { return m_nPan; }
    HundredthsDb VolumeHundredthsDb() const { return m_nVolumeDb; }
    HundredthsDb PanHundredthsDb() const { return m_nPanDb; }
    // The playback rate in Hz (the format's rate until SetFrequency changes it).
    std::uint32_t Frequency() const;

    // Direct access to the bytes: n bytes from offset (taken modulo the size), one region
    // or two when wrapping; false when the buffer is not created or n is larger than it.
    // Write while the buffer is stopped (or, for a stream buffer, through its Lock):
    // the mixer may be reading a playing buffer anywhere ahead of its play cursor.
    bool LockRange(PcmBytes offset, PcmBytes n, LockRegions& out);
    // False when the regions do not belong to this buffer.
    bool UnlockRange(const LockRegions& regions);

protected:
    MessageService& m_messages;
    std::shared_ptr<SoundCard> m_card; // keeps the card alive while the buffer exists
    Voice* m_pVoice = nullptr;         // owned; handed to the card's mixer while created

    PcmBytes m_nSize = 0;
    PcmFormat m_format;
    bool m_bCreated = false;
    bool m_bLooping = false;
    bool m_bStreaming = false; // set by CStreamBuffer before Create
    int m_nVolume = 100;
    int m_nPan = 0;
    HundredthsDb m_nVolumeDb = 0;
    HundredthsDb m_nPanDb = 0;

private:
    void release();
};

class CStreamBuffer final : public CSoundBuffer {
public:
    // Creates a looping buffer of size bytes on the device, then Reset.  A buffer that
    // could not be created reports IsCreated() false and every operation below does
    // nothing (returns 0).
    CStreamBuffer(CSoundDevice& device, const PcmFormat& format, PcmBytes size);

    // Stops, fills with silence, and puts the play, write and last play cursors at 0.
    void Reset();
    // Appends n bytes at the write cursor: Lock(n), copy, Unlock.
    void Write(PcmBytes n, const void* data);
    // Restarts streaming at the play position: the write cursor and the last play
    // cursor move to the play cursor, then Write(n, data); a playing buffer is stopped
    // for the write and started again.
    void Prime(PcmBytes n, const void* data);
    // Bytes that may be written without overtaking the play cursor.
    PcmBytes FreeBytes() const;
    // Moves the play cursor (a position at or past the end has the size taken off) and
    // the last play cursor to pos.
    void SetPlayCursor(PcmBytes pos);
    // Bytes played since the previous ConsumedBytes or SetPlayCursor.
    PcmBytes ConsumedBytes();

    // Writing in place: Lock(n) gives the regions at the write cursor (false, and a
    // message, when it cannot); fill them, then Unlock(regions) moves the write cursor
    // past them and hands the bytes to the mixer.  Only one lock may be open at a time.
    bool Lock(PcmBytes n, LockRegions& regions);
    void Unlock(const LockRegions& regions);

    PcmBytes WriteCursor() const { return m_nWriteCursor; }
    PcmBytes LastPlayCursor() const { return m_nLastPlayCursor; }

private:
    // Sets the play cursor and the bytes readable after it in one step.
    void publish(PcmBytes cursor, PcmBytes readable);

    PcmBytes m_nWriteCursor = 0;
    PcmBytes m_nLastPlayCursor = 0;
};
