#pragma once
// The software mixer of one sound card: every playing buffer on the card is read at its
// play cursor, brought to the card's format (16-bit stereo at the card's rate), scaled
// by its volume and pan, and summed with saturation.
//
// Threads: mix() runs on the card's audio thread (a PortAudio callback or the pulling
// worker of a null or wav card) and never waits, allocates or does I/O.  attach(),
// detach() and waitForPass() run on the owners' threads; detach and waitForPass may wait
// for one mixing pass in progress to end, never the other way round.

#include "audio/PcmFormat.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

struct Voice;

class CardMixer {
public:
    static constexpr int kMaxVoices = 32;
    // Frames mixed per inner step; longer requests are mixed in several steps.
    static constexpr PcmFrames kStepFrames = 1024;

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
    // Returns once a mixing pass that was running at the call (if any) has ended.
    void waitForPass() const;

private:
    void mixStep(std::int16_t* out, PcmFrames frames) noexcept;
    void mixVoice(Voice& v, PcmFrames frames) noexcept;
    PcmFrames renderDirect(Voice& v, PcmFrames cursor, PcmFrames avail, PcmFrames frames, PcmFrames& consumed) noexcept;
    PcmFrames renderResampled(Voice& v, PcmFrames cursor, PcmFrames avail, PcmFrames frames, double ratio,
                              PcmFrames& consumed) noexcept;
    void primeResampler(Voice& v, double ratio) noexcept;

    const PcmFormat m_format;
    std::array<std::atomic<Voice*>, kMaxVoices> m_slots {};
    // Odd while a pass runs; lets owners wait for the end of a pass without a lock.
    std::atomic<std::uint64_t> m_passes { 0 };

    // Scratch, allocated once: the sum, one voice's output, the converter's input and output.
    std::vector<float> m_sum;
    std::vector<float> m_voiceOut;
    std::vector<float> m_in;
    std::vector<float> m_out;
};
