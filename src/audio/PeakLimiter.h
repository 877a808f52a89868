#pragma once
// The last stage of a card's mix: the summed voices (floats on the 16-bit scale,
// interleaved stereo) become 16-bit samples.
//
// Below full scale it does nothing but round: while no sample has needed more than the
// 16 bits for a while, the output is the rounded sum, bit for bit, as if there were no
// limiter.  A peak beyond full scale (an equalizer boost, two loud songs in a mix) lowers
// the gain of both sides at once, just enough to bring that peak to full scale, holds it
// while peaks within 1 dB of it keep coming and kHoldMs after (so that the following
// cycles of even a low tone come out whole), then lets it rise back over about
// kReleaseMs.  Only the rising edge of the first peak is held at
// full scale; everything after it keeps its shape, where clipping would flatten every
// peak.  No look-ahead: it would delay every card's output, limited or not.
//
// Audio thread: no allocation, no locks, a fixed amount of work per frame.

#include "audio/PcmFormat.h"

#include <cstdint>

class PeakLimiter {
public:
    static constexpr int kHoldMs = 50;
    static constexpr int kReleaseMs = 200;

    explicit PeakLimiter(std::uint32_t rate);

    // frames of interleaved stereo from in to out.
    void process(const float* in, std::int16_t* out, PcmFrames frames) noexcept;
    // frames of silence passed without a call to process (a pass with nothing playing):
    // the gain goes on recovering.
    void rest(PcmFrames frames) noexcept;
    // The gain now applied, 1 when idle.
    float gain() const noexcept { return 1.0f / m_envelope; }

private:
    void limit(const float* in, std::int16_t* out, PcmFrames frames) noexcept;

    // The peak being held, as a multiple of full scale; exactly 1 when idle.
    float m_envelope = 1.0f;
    PcmFrames m_holdLeft = 0;
    const PcmFrames m_holdFrames;
    const float m_release; // the envelope's factor per frame while it falls
};
