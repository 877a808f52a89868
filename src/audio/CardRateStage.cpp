#include "audio/CardRateStage.h"

#include "audio/MixFrames.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// Frames of silence a converter is readied with, at least: its first call designs the
// filter and grows its queues to hold this much, far beyond the kInFrames of a mixing
// call, so no later call grows them.
constexpr PcmFrames kSilenceFrames = 16384;

// The silence is made a whole number of the rates' common periods long (160 frames at
// 48 kHz to 44.1 kHz) when that is not far longer, so that it ends exactly on an output
// frame and the first frame after it is heard exactly where it stands.
PcmFrames silenceFrames(std::uint32_t fromRate, std::uint32_t toRate)
{
    const std::uint32_t period = fromRate / std::gcd(fromRate, toRate);
    if (period > 4 * kSilenceFrames)
        return kSilenceFrames;
    return (kSilenceFrames + period - 1) / period * period;
}

} // namespace

CardRateStage::CardRateStage(std::uint32_t fromRate, std::uint32_t toRate, std::uint32_t channels)
    : m_ratio(double(toRate) / double(fromRate))
    , m_fromRate(fromRate)
    , m_toRate(toRate)
    , m_channels(channels)
    , m_queue(std::make_unique<float[]>(std::size_t(kQueueFrames) * channels))
{
    m_slots[0].converter = make();
    if (m_slots[0].converter && !ready(m_slots[0])) {
        soxr_delete(m_slots[0].converter);
        m_slots[0].converter = nullptr;
    }
}

CardRateStage::~CardRateStage()
{
    for (Slot& slot : m_slots)
        soxr_delete(slot.converter);
}

soxr* CardRateStage::make() const
{
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    soxr* converter = soxr_create(m_fromRate, m_toRate, m_channels, &error, &io, &quality, &runtime);
    if (error) {
        soxr_delete(converter);
        return nullptr;
    }
    return converter;
}

bool CardRateStage::ready(Slot& slot)
{
    // Output j stands for input j / ratio, so the outputs that stand for the silence
    // are those below its length times the ratio.
    const PcmFrames frames = silenceFrames(m_fromRate, m_toRate);
    const auto silenceOut = PcmFrames((std::uint64_t(frames) * m_toRate + m_fromRate - 1) / m_fromRate);
    std::vector<float> silence(std::size_t(frames) * m_channels, 0.0f);
    std::vector<float> out(std::size_t(silenceOut + 64) * m_channels);
    std::size_t used = 0;
    std::size_t made = 0;
    if (soxr_process(slot.converter, silence.data(), frames, &used, out.data(), silenceOut + 64, &made) != nullptr
        || used != frames || made > silenceOut)
        return false;
    slot.silenceOut = silenceOut - PcmFrames(made);
    slot.state.store(Ready, std::memory_order_release);
    return true;
}

void CardRateStage::prepare()
{
    bool haveReady = false;
    for (Slot& slot : m_slots) {
        if (slot.state.load(std::memory_order_acquire) == Spent && soxr_clear(slot.converter) == nullptr)
            ready(slot);
        haveReady = haveReady || slot.state.load(std::memory_order_relaxed) == Ready;
    }
    if (haveReady)
        return;
    for (Slot& slot : m_slots) {
        if (slot.state.load(std::memory_order_relaxed) != Empty || slot.converter)
            continue;
        slot.converter = make();
        if (slot.converter)
            ready(slot);
        return;
    }
}

void CardRateStage::restart() noexcept
{
    m_head = 0;
    m_count = 0;
    m_outHeard = 0;
    m_inHeard = 0;
    m_ahead = 0;
    for (int i = 0; i < int(m_slots.size()); ++i) {
        Slot& slot = m_slots[std::size_t(i)];
        if (i == m_inUse || slot.state.load(std::memory_order_acquire) != Ready)
            continue;
        if (m_inUse >= 0)
            m_slots[std::size_t(m_inUse)].state.store(Spent, std::memory_order_release);
        slot.state.store(InUse, std::memory_order_relaxed);
        m_inUse = i;
        m_discard = slot.silenceOut;
        return;
    }
    // None ready (the owner has not been called since the last start): the converter in
    // use goes on, and the first frames after the start carry a little of what it last
    // read.
    m_discard = 0;
}

PcmFrames CardRateStage::fill(const Voice& v, PcmFrames pos, PcmFrames avail, PcmFrames want, bool silenceAfter,
                              float* scratch) noexcept
{
    if (m_inUse < 0)
        restart();
    if (m_inUse < 0)
        return 0;
    soxr* converter = m_slots[std::size_t(m_inUse)].converter;
    want = std::min(want, kQueueFrames / 2);
    if (m_count >= want)
        return 0;
    // Room for a call's output after the queue (at least half the queue).
    if (m_head + m_count > kQueueFrames / 2) {
        std::memmove(m_queue.get(), at(0), std::size_t(m_count) * m_channels * sizeof(float));
        m_head = 0;
    }
    PcmFrames taken = 0;
    while (m_count < want && (taken < avail || silenceAfter)) {
        // Input for the frames still wanted; the converter's look-ahead fills on the way.
        const auto need = PcmFrames(std::ceil(double(want - m_count) / m_ratio)) + 1;
        const bool silence = taken == avail;
        const PcmFrames n = std::min({ silence ? kInFrames : avail - taken, kInFrames, need });
        if (silence)
            std::fill(scratch, scratch + std::size_t(n) * m_channels, 0.0f);
        else
            readFrames(v, pos + taken, n, scratch);
        float* out = m_queue.get() + std::size_t(m_head + m_count) * m_channels;
        const PcmFrames room = kQueueFrames - m_head - m_count;
        std::size_t used = 0;
        std::size_t made = 0;
        if (soxr_process(converter, scratch, n, &used, out, room, &made) != nullptr)
            break;
        if (!silence)
            taken += PcmFrames(used);
        auto got = PcmFrames(made);
        if (m_discard > 0) {
            // The readying silence's outputs come first, before anything is queued.
            const PcmFrames drop = std::min(got, m_discard);
            std::memmove(out, out + std::size_t(drop) * m_channels, std::size_t(got - drop) * m_channels * sizeof(float));
            m_discard -= drop;
            got -= drop;
        }
        m_count += got;
        if (used == 0 && made == 0)
            break;
    }
    m_ahead += taken;
    return taken;
}

PcmFrames CardRateStage::consume(PcmFrames n) noexcept
{
    n = std::min(n, m_count);
    m_head += n;
    m_count -= n;
    if (m_count == 0)
        m_head = 0;
    // Output j stands for input j * from / to: whole input frames, counted exactly.
    m_outHeard += n;
    const std::uint64_t inHeard = m_outHeard * m_fromRate / m_toRate;
    const auto moved = PcmFrames(std::min<std::uint64_t>(inHeard - m_inHeard, m_ahead));
    m_inHeard = inHeard;
    m_ahead -= moved;
    return moved;
}
