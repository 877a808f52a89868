#pragma once
// A voice's frames as the card mixer reads them: floats on the 16-bit scale.  Audio
// thread; nothing here allocates or waits.

#include "audio/Voice.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// n frames from frame pos (wrapping at the end of the buffer), in the voice's own channel
// layout.  8-bit samples are unsigned around 0x80.
inline void readFrames(const Voice& v, PcmFrames pos, PcmFrames n, float* dst) noexcept
{
    const std::uint32_t ch = v.format.channels;
    const std::uint32_t align = v.format.blockAlign();
    while (n > 0) {
        pos %= v.sizeFrames;
        const PcmFrames seg = std::min(n, v.sizeFrames - pos);
        const std::uint8_t* p = v.bytes.get() + std::size_t(pos) * align;
        const std::size_t samples = std::size_t(seg) * ch;
        if (v.format.bits == 16) {
            for (std::size_t i = 0; i < samples; ++i) {
                std::int16_t s;
                std::memcpy(&s, p + 2 * i, sizeof s);
                dst[i] = s;
            }
        } else {
            for (std::size_t i = 0; i < samples; ++i)
                dst[i] = (float(p[i]) - 128.0f) * 256.0f;
        }
        dst += samples;
        n -= seg;
        pos += seg;
    }
}

// n frames of what the mixer plays the voice from, from source frame pos: the buffer's
// own frames, or, for a voice with a card-rate stage, the stage's queued frames (pos 0
// is the oldest).
inline void readSource(const Voice& v, PcmFrames pos, PcmFrames n, float* dst) noexcept
{
    if (v.rateStage) {
        std::memcpy(dst, v.rateStage->at(pos), std::size_t(n) * v.format.channels * sizeof(float));
        return;
    }
    readFrames(v, pos, n, dst);
}

// Own layout to interleaved stereo (mono goes to both sides).
inline void toStereo(const float* src, std::uint32_t channels, PcmFrames n, float* dst) noexcept
{
    if (channels == 2) {
        std::memcpy(dst, src, std::size_t(n) * 2 * sizeof(float));
        return;
    }
    for (PcmFrames i = 0; i < n; ++i)
        dst[2 * i] = dst[2 * i + 1] = src[i];
}

// Appends n frames just read from the source (own layout) to the voice's history, which
// keeps the newest Voice::kHistoryFrames.
inline void keepHistory(Voice& v, const float* frames, PcmFrames n) noexcept
{
    const std::uint32_t ch = v.format.channels;
    const PcmFrames keep = std::min(n, Voice::kHistoryFrames);
    const PcmFrames old = std::min(v.historyFrames, Voice::kHistoryFrames - keep);
    std::memmove(v.history, v.history + std::size_t(v.historyFrames - old) * ch, std::size_t(old) * ch * sizeof(float));
    std::memcpy(v.history + std::size_t(old) * ch, frames + std::size_t(n - keep) * ch, std::size_t(keep) * ch * sizeof(float));
    v.historyFrames = old + keep;
}
