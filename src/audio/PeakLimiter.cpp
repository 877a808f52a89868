#include "audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace {

// A sum at or beyond these does not round to a 16-bit sample.
constexpr float kTop = 32767.5f;
constexpr float kBottom = -32768.5f;

// Round to nearest and saturate.  The clamp keeps the truncating conversion in range;
// a plain conversion instead of lrintf lets the loop run without a library call.
inline std::int16_t saturate(float s) noexcept
{
    s = std::clamp(s, -32768.0f, 32767.0f);
    return static_cast<std::int16_t>(s < 0.0f ? s - 0.5f : s + 0.5f);
}

// Peaks within this factor (1 dB) of the held one keep it held.
constexpr float kHoldWithin = 1.122f;

// How far a sample lies beyond full scale, as a multiple of it (at most 1 inside).
inline float excess(float s) noexcept
{
    return s > 0.0f ? s / 32767.0f : s / -32768.0f;
}

} // namespace

PeakLimiter::PeakLimiter(std::uint32_t rate)
    : m_holdFrames(std::max<PcmFrames>(1, rate * kHoldMs / 1000))
    , m_release(float(std::exp(-1000.0 / (double(std::max<std::uint32_t>(rate, 1)) * kReleaseMs))))
{
}

void PeakLimiter::process(const float* in, std::int16_t* out, PcmFrames frames) noexcept
{
    const std::size_t samples = std::size_t(frames) * 2;
    if (m_envelope == 1.0f) {
        // The usual case, kept to loops the compiler vectorises: nothing over, nothing held.
        int over = 0;
        for (std::size_t i = 0; i < samples; ++i)
            over |= int(in[i] >= kTop) | int(in[i] < kBottom);
        if (over == 0) {
            for (std::size_t i = 0; i < samples; ++i)
                out[i] = saturate(in[i]);
            return;
        }
    }
    limit(in, out, frames);
}

void PeakLimiter::limit(const float* in, std::int16_t* out, PcmFrames frames) noexcept
{
    for (PcmFrames f = 0; f < frames; ++f) {
        float l = in[2 * f];
        float r = in[2 * f + 1];
        const bool over = l >= kTop || l < kBottom || r >= kTop || r < kBottom;
        const float peak = over ? std::max(excess(l), excess(r)) : 1.0f;
        if (peak >= m_envelope) {
            m_envelope = peak;
            m_holdLeft = m_holdFrames;
        } else if (over && peak * kHoldWithin >= m_envelope) {
            // Peaks a little below the held one (a real song's vary from cycle to cycle)
            // keep it: let go of it, and the next of them would be met by a lower gain
            // on its way up, its top held at full scale.
            m_holdLeft = m_holdFrames;
        } else if (m_holdLeft > 0) {
            --m_holdLeft;
        } else if (m_envelope > 1.0f) {
            // Never below this frame's peak: the output stays within full scale.
            m_envelope = std::max({ 1.0f, peak, m_envelope * m_release });
        }
        if (m_envelope > 1.0f) {
            l /= m_envelope;
            r /= m_envelope;
        }
        out[2 * f] = saturate(l);
        out[2 * f + 1] = saturate(r);
    }
}

void PeakLimiter::rest(PcmFrames frames) noexcept
{
    for (PcmFrames f = 0; f < frames && m_envelope > 1.0f; ++f) {
        if (m_holdLeft > 0)
            --m_holdLeft;
        else
            m_envelope = std::max(1.0f, m_envelope * m_release);
    }
}
