#pragma once
// KeyLockStage: a deck's song read with its key kept while the deck plays at another
// speed than the song's own.
//
// A deck plays faster or slower through its buffer's frequency: the card mixer reads the
// ring at that speed, which moves tempo and key together, as on a turntable.  Under key
// lock the channel's worker reads the song through this stage, which shifts the key of
// what it writes into the ring by the inverse of that speed (Rubber Band, real-time mode,
// time ratio 1, pitch scale song rate / frequency).  The mixer's speed then brings the
// key back to the song's own: only the tempo changes.  The tempo therefore follows a new
// frequency at once; the key follows what the stage writes from then on (the channel
// keeps little in the ring ahead of the card under key lock for this, PlayerChannel.h).
//
// Positions.  The stage writes one frame for every frame of the song, so a frame of the
// ring still stands for one frame of the song, and the channel's played count, its song
// end and its seeks stay in song bytes with no mapping.  The stretcher's delay is taken
// off where it starts: it is first fed the song before the start point (its preferred
// start pad), and its first getStartDelay() output frames are dropped, so the frame
// written for song position p is the stretcher's rendering of p.  Measured: a kick
// comes out within a millisecond of its place, before and after a change of speed, and
// a song's end as far from its start as its length over the speed (key_lock_test.cpp).
//
// Bypass.  At the song's own speed the decoder's bytes pass untouched, bit for bit; the
// stretcher runs only while the speed differs.  Going in and out the two paths are
// crossfaded over kFadeFrames at the same song positions: the decoder's last frames are
// kept in a history, so the pass-through takes up exactly where the stretcher's output
// is, although the stretcher has read further.  Only when the history does not reach
// (right after a seek) is the decoder positioned again.
//
// The equalizer, gain and DSP effect are the decoder's, applied before the stage: since
// the key is kept through the stage and the mixer, they act on the frequencies heard.
//
// Thread: the owning channel's, under its lock, like the decoder it reads.  Everything
// is allocated when the stage is made; reads allocate nothing.

#include "audio/PcmFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace RubberBand {
class RubberBandStretcher;
}
class SongDecoder;

class KeyLockStage {
public:
    // Length of the crossfade between the stretcher and the pass-through (about 6 ms).
    static constexpr PcmFrames kFadeFrames = 256;
    // The key is kept for speeds from half to twice the song's own; further off, it
    // moves by what lies beyond.
    static constexpr double kMinSpeed = 0.5;
    static constexpr double kMaxSpeed = 2.0;

    // Reads decoder, whose format is format (16-bit, mono or stereo).  The decoder must
    // outlive the stage.
    KeyLockStage(SongDecoder& decoder, const PcmFormat& format);
    ~KeyLockStage();
    KeyLockStage(const KeyLockStage&) = delete;
    KeyLockStage& operator=(const KeyLockStage&) = delete;

    // The decoder's SeekToByte through the stage, for a voice playing at hz: returns the
    // start skip, the bytes in front of position in the reads that follow.  At the song's
    // own rate exactly the decoder's (its lead-in comes through as it is); at another
    // speed 0, the reads starting at position.
    PcmBytes SeekToByte(SongBytes position, std::uint32_t hz);
    // Takes over a decoder that was read directly up to song position `position` (in
    // frames; negative in a lead-in before the song): the next read continues there.
    void Adopt(std::int64_t position);
    // Fills exactly `bytes` (whole frames) with the song's next frames, with the key kept
    // for a voice playing at hz.
    void Read(void* destination, PcmBytes bytes, std::uint32_t hz);

    // The stretcher runs (the speed was not the song's own at the last read).
    bool Stretching() const { return m_stretching; }
    // Nothing of the stretcher is left to play out: the reads are the decoder's own,
    // and the decoder may be read directly again from NextPosition().
    bool Idle() const { return !m_stretching && m_fadeLeft == 0 && m_out == m_in; }
    // Song position, in frames, of the next frame a read delivers.
    std::int64_t NextPosition() const { return m_out; }

    // The pitch scale that keeps the key of a song at rate played at hz.
    static double PitchScale(std::uint32_t rate, std::uint32_t hz);

private:
    using Frame = std::int64_t; // a song position in frames; < 0 lies before the song

    void engage(double pitch);
    void disengage();
    // Empties the stretcher for a start at the given pitch; m_feed is left at minus its
    // start pad, for the caller to add the start position to.
    void restartStretcher(double pitch);
    // Puts the decoder where frames from `from` on can be fetched.
    void reachInput(Frame from);
    void seekInput(Frame from);
    // Frames [from, from + n) of the song as decoded, interleaved: silence before the
    // song, then the history, then the decoder (from must not lie before the history,
    // except before the song).
    void fetch(Frame from, PcmFrames n, std::int16_t* out);
    void readDecoder(std::int16_t* out, PcmFrames n);
    Frame historyStart() const { return m_in - Frame(m_historyFrames); }
    static PcmFrames historySlot(Frame p);
    // The next n frames of the stretcher's output.
    void renderStretched(std::int16_t* out, PcmFrames n);
    void pullStretcher();
    void crossfade(std::int16_t* out, PcmFrames n);

    SongDecoder& m_decoder;
    const PcmFormat m_format;
    const int m_channels;
    std::unique_ptr<RubberBand::RubberBandStretcher> m_stretcher;

    bool m_stretching = false;
    double m_pitch = 1.0;
    Frame m_out = 0;  // next frame a read delivers
    Frame m_in = 0;   // next frame the decoder delivers
    Frame m_feed = 0; // next frame the stretcher is fed
    PcmFrames m_drop = 0; // stretcher output frames still to drop (its start delay)

    // The frames last decoded, ending at m_in: frame p at (p mod capacity).
    std::vector<std::int16_t> m_history;
    PcmFrames m_historyFrames = 0;

    // The stretcher's input and output, one plane per channel.
    std::vector<float> m_inPlanes;
    std::vector<float> m_outPlanes;
    PcmFrames m_outAt = 0;
    PcmFrames m_outQueued = 0;
    std::vector<std::int16_t> m_pcm;     // interleaved frames on their way to the stretcher
    std::vector<std::int16_t> m_skipped; // a lead-in's frames, decoded and passed over

    // The path being left, for the frames [m_fadeAt, m_fadeAt + kFadeFrames).
    std::vector<std::int16_t> m_fade;
    Frame m_fadeAt = 0;
    PcmFrames m_fadeLeft = 0;
};
