#include "audio/CardMixer.h"

#include "audio/AudioThread.h"
#include "audio/MixFrames.h"
#include "audio/MixTap.h"
#include "audio/Voice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace {

// libsamplerate's ratio limits.
constexpr double kMinRatio = 1.0 / 256.0;
constexpr double kMaxRatio = 256.0;
// Volume and pan changes are spread over this many ms so a step never clicks.
constexpr std::uint32_t kRampMs = 5;

// sum[0, 2n) += (or, when assigning, =) in scaled by the voice's gain, which moves by one
// step a frame while a ramp runs, and by its makeup gain (exact when 1).
void addScaled(Voice& v, const float* in, float* sum, PcmFrames n, bool assign) noexcept
{
    const float makeup = v.makeup.load(std::memory_order_relaxed);
    PcmFrames i = 0;
    for (; i < n && v.rampLeft > 0; ++i) {
        if (--v.rampLeft == 0) {
            v.gain = v.target;
        } else {
            v.gain.left += v.step.left;
            v.gain.right += v.step.right;
        }
        const float l = in[2 * i] * (v.gain.left * makeup);
        const float r = in[2 * i + 1] * (v.gain.right * makeup);
        sum[2 * i] = assign ? l : sum[2 * i] + l;
        sum[2 * i + 1] = assign ? r : sum[2 * i + 1] + r;
    }
    const float gl = v.gain.left * makeup;
    const float gr = v.gain.right * makeup;
    if (assign) {
        for (; i < n; ++i) {
            sum[2 * i] = in[2 * i] * gl;
            sum[2 * i + 1] = in[2 * i + 1] * gr;
        }
    } else {
        for (; i < n; ++i) {
            sum[2 * i] += in[2 * i] * gl;
            sum[2 * i + 1] += in[2 * i + 1] * gr;
        }
    }
}

// Replaces the first slot holding from with to (a voice or tap attached: from null;
// detached: to null); false when no slot holds from.
template<class T, std::size_t N>
bool swapSlot(std::array<std::atomic<T*>, N>& table, T* from, T* to)
{
    for (auto& slot : table) {
        T* expected = from;
        if (slot.compare_exchange_strong(expected, to))
            return true;
    }
    return false;
}

} // namespace

CardMixer::CardMixer(const PcmFormat& cardFormat)
    : m_format(cardFormat)
    , m_sum(std::size_t(kStepFrames) * 2)
    , m_voiceOut(std::size_t(kStepFrames) * 2)
    , m_in(std::size_t(std::max(kInFrames, kStepFrames)) * 2)
    , m_out(std::size_t(kStepFrames) * 2)
    , m_fade(std::size_t(kFadeFrames) * 2)
    , m_limiter(cardFormat.rate)
{
}

CardMixer::~CardMixer() = default;

bool CardMixer::attach(Voice* voice)
{
    return swapSlot<Voice>(m_slots, nullptr, voice);
}

void CardMixer::detach(Voice* voice)
{
    if (swapSlot<Voice>(m_slots, voice, nullptr))
        waitForPass();
}

bool CardMixer::attachTap(MixTap* tap)
{
    return swapSlot<MixTap>(m_taps, nullptr, tap);
}

void CardMixer::detachTap(MixTap* tap)
{
    if (swapSlot<MixTap>(m_taps, tap, nullptr))
        waitForPass();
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
    std::int16_t* const begin = out;
    const PcmFrames total = frames;
    while (frames > 0) {
        const PcmFrames n = std::min(frames, kStepFrames);
        mixStep(out, n);
        out += std::size_t(n) * 2;
        frames -= n;
    }
    // Last: the taps get the output exactly as the card plays it.
    for (auto& slot : m_taps) {
        if (MixTap* tap = slot.load())
            tap->push(begin, total);
    }
    m_passes.fetch_add(1);
}

void CardMixer::mixStep(std::int16_t* out, PcmFrames frames) noexcept
{
    // The first playing voice writes the sum, so it is never cleared first.
    bool written = false;
    for (auto& slot : m_slots) {
        if (Voice* v = slot.load())
            written = mixVoice(*v, frames, !written) || written;
    }
    if (!written) {
        std::memset(out, 0, std::size_t(frames) * 2 * sizeof *out);
        m_limiter.rest(frames);
        return;
    }
    m_limiter.process(m_sum.data(), out, frames);
}

bool CardMixer::mixVoice(Voice& v, PcmFrames frames, bool first) noexcept
{
    if (!v.playing.load() || v.sizeFrames == 0) {
        v.active = false;
        v.historyFrames = 0;
        return false;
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

    CardRateStage* const stage = v.rateStage.get();
    if (serial != v.seenSerial) {
        // Moved: back to the bit-exact path unless the rate still differs, and a card-rate
        // stage starts again from silence.
        v.seenSerial = serial;
        v.resampling = false;
        v.historyFrames = 0;
        if (stage)
            stage->restart();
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

    // The source is the buffer's frames, or those a card-rate stage makes of them; the
    // voice plays it exactly when its frequency is the source's own speed: the card's
    // rate, or with a stage, the voice's own rate.
    const std::uint32_t hz = v.frequency.load(std::memory_order_relaxed);
    const std::uint32_t ownSpeed = stage ? v.format.rate : m_format.rate;
    const double ratio = std::clamp(double(ownSpeed) / double(hz), kMinRatio, kMaxRatio);
    PcmFrames srcCursor = cursor;
    PcmFrames srcAvail = avail;
    if (stage) {
        // Enough queued for the pass, the converter's look-ahead and a fade, read from
        // where the stage stopped reading.  A buffer that ends is followed by silence.
        const double r = hz == ownSpeed ? 1.0 : ratio;
        const double want = std::ceil(double(frames) / r + kLeadFrames / std::min(r, 1.0)) + double(kFadeFrames);
        const PcmFrames ahead = std::min(stage->ahead(), avail);
        stage->fill(v, cursor + ahead, avail - ahead, PcmFrames(std::min(want, double(CardRateStage::kQueueFrames))),
                    !v.looping && !v.streaming, m_in.data());
        srcCursor = 0;
        srcAvail = stage->queued();
    }

    PcmFrames consumed = 0;
    PcmFrames produced;
    if (hz != ownSpeed && !v.resampling) {
        v.resampling = true;
        primeResampler(v, ratio);
    }
    if (!v.resampling) {
        produced = renderDirect(v, srcCursor, srcAvail, frames, m_voiceOut.data(), consumed);
    } else if (hz == ownSpeed && canLeaveResampler(v, srcAvail, frames)) {
        produced = renderLeaving(v, srcCursor, srcAvail, frames, consumed);
    } else {
        // Back at the source's speed but unable to fade yet (a short pass, little input):
        // the converter plays on at ratio 1 and the fade is tried again next pass.
        produced = renderResampled(v, srcCursor, srcAvail, frames, ratio, m_voiceOut.data(), consumed);
    }
    // The cursor moves on by what was heard.
    if (stage)
        consumed = stage->consume(consumed);

    addScaled(v, m_voiceOut.data(), m_sum.data(), produced, first);
    if (first)
        std::fill(m_sum.data() + std::size_t(produced) * 2, m_sum.data() + std::size_t(frames) * 2, 0.0f);

    if (consumed == 0)
        return true;
    bool ended = false;
    PcmFrames next = cursor + consumed;
    if (!v.looping && next >= v.sizeFrames) {
        ended = true;
        next = 0;
        // Played again from the start, a stage starts afresh.
        if (stage)
            stage->restart();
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
            return true;
    }
    if (ended)
        v.playing.store(false);
    return true;
}

PcmFrames CardMixer::renderDirect(Voice& v, PcmFrames cursor, PcmFrames avail, PcmFrames frames, float* out,
                                  PcmFrames& consumed) noexcept
{
    const PcmFrames n = std::min(frames, avail);
    // A card-rate stage's frames are read where they are queued.
    const float* src = m_in.data();
    if (v.rateStage)
        src = v.rateStage->at(cursor);
    else
        readFrames(v, cursor, n, m_in.data());
    toStereo(src, v.format.channels, n, out);
    // Kept for a converter that may start next.
    keepHistory(v, src, n);
    consumed = n;
    return n;
}
