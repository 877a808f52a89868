#pragma once
// The software mixer of one sound card: every playing buffer on the card is read at its
// play cursor, brought to the card's format (16-bit stereo at the card's rate), scaled
// by its volume, pan and makeup gain, and summed; the sum goes through a peak limiter
// (PeakLimiter.h) that rounds off what would pass full scale and leaves the rest exact.
//
// Threads: mix() runs on the card's audio thread (a PortAudio callback or the pulling
// worker of a null or wav card) and never waits, allocates or does I/O.  attach(),
// detach(), their tap forms and waitForPass() run on the owners' threads; the detaches
// and waitForPass may wait for one mixing pass in progress to end, never the other way
// round.

#include "audio/PcmFormat.h"
#include "audio/PeakLimiter.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class MixTap;
struct Voice;

class CardMixer {
public:
    static constexpr int kMaxVoices = 32;
    // Consumers of the finished output (a recording, a stream).
    static constexpr int kMaxTaps = 4;
    // Frames mixed per inner step; longer requests are mixed in several steps.
    static constexpr PcmFrames kStepFrames = 1024;
    // A voice whose rate is back to the card's leaves the converter by a crossfade of
    // this many frames into the bit-exact samples, in a pass of at least this many.
    static constexpr PcmFrames kFadeFrames = 128;

    explicit CardMixer(const PcmFormat& cardFormat);
    ~CardMixer();
    CardMixer(const CardMixer&) = delete;
    CardMixer& operator=(const CardMixer&) = delete;

    const PcmFormat& format() const { return m_format; }

    // Audio thread: writes frames of interleaved 16-bit stereo to out.
    void mix(std::int16_t* out, PcmFrames frames) noexcept;

    // Hands a voice to the mixer; false when every slot is taken.
    bool attach(Voice* voice);
    // Takes a voice back; when it returns the mixer no longer reads it.
    void detach(Voice* voice);
    // Hands the card's output, as it leaves the mixer, to a tap as well; false when
    // every tap slot is taken.
    bool attachTap(MixTap* tap);
    // Takes a tap back; when it returns the mixer no longer writes to it.
    void detachTap(MixTap* tap);
    // Returns once a mixing pass that was running at the call (if any) has ended.
    void waitForPass() const;

private:
    // Input frames read per converter call.
    static constexpr PcmFrames kInFrames = 1024;
    // Input the variable converter needs beyond the source position of its next output:
    // the fastest converter's filter reaches 20 frames ahead at ratios from 1 up (20 /
    // ratio below), and a few more keep it from running dry.
    static constexpr double kLeadFrames = 24;

    void mixStep(std::int16_t* out, PcmFrames frames) noexcept;
    // Adds (or, when first, writes) one voice into m_sum; false when it is not playing.
    bool mixVoice(Voice& v, PcmFrames frames, bool first) noexcept;
    // Each render writes the voice's frames as interleaved stereo to out, returns how
    // many it wrote (fewer when the buffer runs out) and sets consumed to the frames
    // taken from the buffer at cursor.
    PcmFrames renderDirect(Voice& v, PcmFrames cursor, PcmFrames avail, PcmFrames frames, float* out,
                           PcmFrames& consumed) noexcept;
    PcmFrames renderResampled(Voice& v, PcmFrames cursor, PcmFrames avail, PcmFrames frames, double ratio,
                              float* out, PcmFrames& consumed) noexcept;
    // Back at the card's rate: fades from the converter to the bit-exact path and drops
    // the converter.  Needs frames >= kFadeFrames and canLeaveResampler().
    PcmFrames renderLeaving(Voice& v, PcmFrames cursor, PcmFrames avail, PcmFrames frames, PcmFrames& consumed) noexcept;
    static bool canLeaveResampler(const Voice& v, PcmFrames avail, PcmFrames frames) noexcept;
    void primeResampler(Voice& v, double ratio) noexcept;

    const PcmFormat m_format;
    std::array<std::atomic<Voice*>, kMaxVoices> m_slots {};
    std::array<std::atomic<MixTap*>, kMaxTaps> m_taps {};
    // Odd while a pass runs; lets owners wait for the end of a pass without a lock.
    std::atomic<std::uint64_t> m_passes { 0 };

    // Scratch, allocated once: the sum, one voice's output, the converter's input and
    // output, and the bit-exact frames a converter's output fades into.
    std::vector<float> m_sum;
    std::vector<float> m_voiceOut;
    std::vector<float> m_in;
    std::vector<float> m_out;
    std::vector<float> m_fade;
    PeakLimiter m_limiter;
};
