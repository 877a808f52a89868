#pragma once
// SongDecoder: what a player channel plays from.  One open song turned into 16-bit PCM
// in the song's own rate and channel layout (mono or stereo), written straight into the
// caller's memory, with sample-exact seeking by milliseconds.
//
// CMp3Decoder (libmpg123) decodes MP3; CSourceDecoder reads every other format through
// an AudioSource (AudioSource.h: float frames, which it rounds to 16 bits: the cards
// play 16-bit and the mixer sums on that scale).  openSongDecoder picks by the name.
//
// The stream after Seek(ms): the requested time lies `start skip` bytes into what the
// following reads deliver; in front of it may come lead-in bytes (a decoder's own
// choice, the MP3 decoder's pre-roll).  Past the end of the song reads give silence.
//
// Threads: a decoder belongs to one channel; every call is made under that channel's
// lock (the user-interface thread in StartAt, the channel's worker in Feed).

#include "audio/EqualizerRecord.h"
#include "audio/PcmFormat.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class DspFilter;
class MessageService;

class SongDecoder {
public:
    virtual ~SongDecoder() = default;

    virtual bool IsOpen() const = 0;
    // Positions the stream at ms (clamped to the duration) and returns the start skip.
    PcmBytes Seek(std::uint32_t ms);
    // The same at a song position in bytes (rounded down to a whole sample frame,
    // clamped to the song's length): to the sample, where Seek goes to the millisecond.
    virtual PcmBytes SeekToByte(SongBytes position) = 0;
    // Decodes n blocks into destination (n x GetBlockSize() bytes); the rest past the
    // end of the song is silence.  Returns how many blocks hold decoded audio.  "Could
    // not read because file is not open" when not open.
    std::uint32_t ReadBlocks(void* destination, std::uint32_t n);
    // The same for any whole number of sample frames: fills exactly `bytes` bytes and
    // returns those that came from the song.
    virtual PcmBytes ReadBytes(void* destination, PcmBytes bytes) = 0;

    virtual std::optional<PcmFormat> GetFormat() const = 0;
    virtual std::uint32_t GetDurationMs() const = 0;
    // Song position just past its last sample, in bytes: the song's exact length, or
    // where the file's audio ran out when decoding found it shorter than announced.
    virtual SongBytes SongEnd() const = 0;
    // Bytes of one block, the unit a channel reads in (about 23 ms of audio).
    virtual PcmBytes GetBlockSize() const = 0;

    // PCM bytes of this song's format to whole milliseconds and back (0 when not open).
    std::uint32_t BytesToMs(SongBytes bytes) const;
    SongBytes MsToBytes(std::uint32_t ms) const;

    // The equalizer record in force (EqualizerRecord.h); kept across songs.  A record
    // that boosts is decoded with its headroom (equalizerHeadroom): the PCM lies that
    // much below the song's true level, and Headroom() says by how much (1 otherwise),
    // for the channel's buffer to make up before the card's limiter.
    virtual void SetEqualizer(const EqualizerRecord& record) = 0;
    virtual void GetEqualizer(EqualizerRecord& record) const = 0;
    virtual float Headroom() const = 0;
    // The DSP effect every decoded block passes through, or none (DspFilter.h).
    virtual void SetDspFilter(DspFilter* filter) = 0;
    // A linear gain on every sample before the equalizer (the automatic mix's loudness
    // levelling); set before the first read.  1, the default, leaves the samples
    // exactly as they are.
    virtual void SetGain(float factor) = 0;

protected:
    // Messages about calls on a decoder that is not open, and failed seeks.
    explicit SongDecoder(MessageService& messages)
        : m_messages(messages)
    {
    }
    MessageService& m_messages;
};

// A decoder for the song at path, by its name's format (SongFormats.h; a name of no
// known format is tried as an MP3); test IsOpen().
std::unique_ptr<SongDecoder> openSongDecoder(const QString& path, MessageService& messages);
