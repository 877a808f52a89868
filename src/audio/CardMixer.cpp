#include "audio/CardMixer.h"

#include "audio/AudioThread.h"
#include "audio/Voice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace {

// Input frames converted per converter call.
constexpr PcmFrames kInFrames = 1024;
// libsamplerate's ratio limits.
constexpr double kMinRatio = 1.0 / 256.0;
constexpr double kMaxRatio = 256.0;
// Volume and pan changes are spread over this many ms so a step never clicks.
constexpr std::uint32_t kRampMs = 5;

// n frames from frame pos (wrapping at the end of the buffer) as floats on the 16-bit
// scale, in the voice's own channel layout.  8-bit samples are unsigned around 0x80.
void readFrames(const Voice& v, PcmFrames pos, PcmFrames n, float* dst) noexcept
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

// Native layout to interleaved stereo (mono goes to both sides).
void toStereo(const float* src, std::uint32_t channels, PcmFrames n, float* dst) noexcept
{
    if (channels == 2) {
        std::memcpy(dst, src, std::size_t(n) * 2 * sizeof(float));
        return;
    }
    for (PcmFrames i = 0; i < n; ++i)
        dst[2 * i] = dst[2 * i + 1] = src[i];
}

std::int16_t saturate(float s) noexcept
{
    return static_cast<std::int16_t>(std::lrintf(std::clamp(s, -32768.0f, 32767.0f)));
}

} // namespace

CardMixer::CardMixer(const PcmFormat& cardFormat)
    : m_format(cardFormat)
    , m_sum(std::size_t(kStepFrames) * 2)
    , m_voiceOut(std::size_t(kStepFrames) * 2)
    , m_in(std::size_t(kInFrames) * 2)
    , m_out(std::size_t(kStepFrames) * 2)
{
}

CardMixer::~CardMixer() = default;

bool CardMixer::attach(Voice* voice)
{
    for (auto& slot : m_slots) {
        Voice* expected = nullptr;
        if (slot.compare_exchange_strong(expected, voice))
            return true;
    }
    return false;
}

void CardMixer::detach(Voice* voice)
{
    for (auto& slot : m_slots) {
        Voice* expected = voice;
        if (slot.compare_exchange_strong(expected, nullptr)) {
            waitForPass();
            return;
        }
    }
}

void CardMixer::waitForPass() const
{
    // Pairs with the increment at the start of mix(): either the pass began after our
    // caller's store (and sees it) or it is counted here and we wait for its end.  A
    // pass never waits for anything, so this wait is short.
    const std::uint64_t seen = m_passes.load();
    if (seen % 2 == 0)
        return;
    while (m_passes.load() == seen)
        std::this_thread::yield();
}

void CardMixer::mix(std::int16_t* out, PcmFrames frames) noexcept
{
    AudioThreadScope scope;
    m_passes.fetch_add(1);
    while (frames > 0) {
        const PcmFrames n = std::min(frames, kStepFrames);
        mixStep(out, n);
        out += std::size_t(n) * 2;
        frames -= n;
    }
    m_passes.fetch_add(1);
}

void CardMixer::mixStep(std::int16_t* out, PcmFrames frames) noexcept
{
    std::fill_n(m_sum.data(), std::size_t(frames) * 2, 0.0f);
    for (auto& slot : m_slots) {
        if (Voice* v = slot.load())
            mixVoice(*v, frames);
    }
    for (std::size_t i = 0; i < std::size_t(frames) * 2; ++i)
        out[i] = saturate(m_sum[i]);
}

void CardMixer::mixVoice(Voice& v, PcmFrames frames) noexcept
{
    if (!v.playing.load() || v.sizeFrames == 0) {
        v.active = false;
        v.historyFrames = 0;
        return;
    }
    // The serial is read before the state: an owner moving the cursor bumps the serial
    // first, so a state newer than this serial is noticed when publishing below.
    const std::uint32_t serial = v.seekSerial.load();
    const std::uint64_t s0 = v.state.load();
    const std::uint32_t align = v.format.blockAlign();
    const PcmFrames cursor = Voice::cursorOf(s0) / align;
    PcmFrames avail;
    if (v.streaming)
        avail = Voice::readableOf(s0) / align;
    else if (v.looping)
        avail = std::numeric_limits<PcmFrames>::max() / 2;
    else
        avail = cursor < v.sizeFrames ? v.sizeFrames - cursor : 0;

    if (serial != v.seenSerial) {
        // Moved: back to the bit-exact path unless the rate still differs.
        v.seenSerial = serial;
        v.resampling = false;
        v.historyFrames = 0;
    }

    const HundredthsDb volumeDb = v.volumeDb.load(std::memory_order_relaxed);
    const HundredthsDb panDb = v.panDb.load(std::memory_order_relaxed);
    if (!v.active || volumeDb != v.seenVolumeDb || panDb != v.seenPanDb) {
        v.seenVolumeDb = volumeDb;
        v.seenPanDb = panDb;
        v.target = stereoGain(volumeDb, panDb);
        if (!v.active) {
            // Starting: the first frame already has the buffer's level.
            v.gain = v.target;
            v.rampLeft = 0;
        } else {
            v.rampLeft = std::max<PcmFrames>(1, m_format.rate * kRampMs / 1000);
            v.step.left = (v.target.left - v.gain.left) / float(v.rampLeft);
            v.step.right = (v.target.right - v.gain.right) / float(v.rampLeft);
        }
        v.active = true;
    }

    const std::uint32_t hz = v.frequency.load(std::memory_order_relaxed);
    PcmFrames consumed = 0;
    PcmFrames produced;
    if (hz != m_format.rate || v.resampling) {
        // Once pitched, a voice stays on the converter (even back at the card's rate) until
        // it is moved, so returning to the own rate does not jump by the look-ahead.
        const double ratio = std::clamp(double(m_format.rate) / double(hz), kMinRatio, kMaxRatio);
        if (!v.resampling) {
            v.resampling = true;
            primeResampler(v, ratio);
        }
        produced = renderResampled(v, cursor, avail, frames, ratio, consumed);
    } else {
        produced = renderDirect(v, cursor, avail, frames, consumed);
    }

    float* sum = m_sum.data();
    const float* in = m_voiceOut.data();
    for (PcmFrames i = 0; i < produced; ++i) {
        if (v.rampLeft > 0) {
            if (--v.rampLeft == 0) {
                v.gain = v.target;
            } else {
                v.gain.left += v.step.left;
                v.gain.right += v.step.right;
            }
        }
        sum[2 * i] += in[2 * i] * v.gain.left;
        sum[2 * i + 1] += in[2 * i + 1] * v.gain.right;
    }

    if (consumed == 0)
        return;
    bool ended = false;
    PcmFrames next = cursor + consumed;
    if (!v.looping && next >= v.sizeFrames) {
        ended = true;
        next = 0;
    } else {
        next %= v.sizeFrames;
    }
    const PcmBytes used = consumed * align;
    std::uint64_t expected = s0;
    for (;;) {
        const PcmBytes readable = Voice::readableOf(expected);
        const PcmBytes left = v.streaming ? (readable > used ? readable - used : 0) : readable;
        if (v.state.compare_exchange_weak(expected, Voice::pack(next * align, left)))
            break;
        // Only the writer adding bytes may be merged with this advance; a moved cursor wins.
        if (Voice::cursorOf(expected) != cursor * align || v.seekSerial.load() != serial)
            return;
    }
    if (ended)
        v.playing.store(false);
}

PcmFrames CardMixer::renderDirect(Voice& v, PcmFrames cursor, PcmFrames avail, PcmFrames frames,
                                  PcmFrames& consumed) noexcept
{
    const PcmFrames n = std::min(frames, avail);
    readFrames(v, cursor, n, m_in.data());
    toStereo(m_in.data(), v.format.channels, n, m_voiceOut.data());
    consumed = n;

    // Keep the newest frames as history for a converter that may start next.
    const std::uint32_t ch = v.format.channels;
    const PcmFrames keep = std::min(n, Voice::kHistoryFrames);
    const PcmFrames old = std::min(v.historyFrames, Voice::kHistoryFrames - keep);
    std::memmove(v.history, v.history + std::size_t(v.historyFrames - old) * ch, std::size_t(old) * ch * sizeof(float));
    std::memcpy(v.history + std::size_t(old) * ch, m_in.data() + std::size_t(n - keep) * ch, std::size_t(keep) * ch * sizeof(float));
    v.historyFrames = old + keep;
    return n;
}

void CardMixer::primeResampler(Voice& v, double ratio) noexcept
{
    src_reset(v.resampler);
    src_set_ratio(v.resampler, ratio);
    v.discardOut = 0;
    // Starting from silence (a new start or a move), the converter's empty history is
    // right.  Taking over from the bit-exact path, it is given the frames just played, and
    // its output for them is dropped, so the two paths join without a click.
    const PcmFrames h = v.historyFrames;
    v.historyFrames = 0;
    if (h == 0)
        return;
    SRC_DATA d {};
    d.data_in = v.history;
    d.input_frames = long(h);
    d.data_out = m_out.data();
    d.output_frames = long(kStepFrames);
    d.src_ratio = ratio;
    if (src_process(v.resampler, &d) != 0)
        return;
    // The converter keeps some input as look-ahead; what it has not yet produced for the
    // history comes out of the next calls and is dropped there.
    const auto historyOut = PcmFrames(std::lround(double(h) * ratio));
    v.discardOut = historyOut > PcmFrames(d.output_frames_gen) ? historyOut - PcmFrames(d.output_frames_gen) : 0;
}

PcmFrames CardMixer::renderResampled(Voice& v, PcmFrames cursor, PcmFrames avail, PcmFrames frames, double ratio,
                                     PcmFrames& consumed) noexcept
{
    const std::uint32_t ch = v.format.channels;
    PcmFrames produced = 0;
    consumed = 0;
    while (produced < frames) {
        // The converter takes all the input it is offered (into its own buffer), so offer
        // only what the remaining output needs: the play cursor must not run ahead.
        const auto needed = PcmFrames(std::ceil(double(frames - produced) / ratio)) + 2;
        const PcmFrames n = std::min({ avail - consumed, kInFrames, needed });
        readFrames(v, cursor + consumed, n, m_in.data());
        SRC_DATA d {};
        d.data_in = m_in.data();
        d.input_frames = long(n);
        d.data_out = m_out.data();
        d.output_frames = long(frames - produced);
        // The converter glides from its previous ratio to this one over the call.
        d.src_ratio = ratio;
        if (src_process(v.resampler, &d) != 0)
            break;
        consumed += PcmFrames(d.input_frames_used);
        const auto gen = PcmFrames(d.output_frames_gen);
        const PcmFrames drop = std::min(gen, v.discardOut);
        v.discardOut -= drop;
        toStereo(m_out.data() + std::size_t(drop) * ch, ch, gen - drop, m_voiceOut.data() + std::size_t(produced) * 2);
        produced += gen - drop;
        if (d.input_frames_used == 0 && gen == 0)
            break; // out of input: the rest of the period is silence
    }
    return produced;
}
