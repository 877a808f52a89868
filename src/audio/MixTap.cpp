/*
 * Moves stereo frames between two threads without a lock. The fill level is the difference of two
 * counters that only grow, and the low bits of a counter give its place in the ring. push() and
 * pop() each store their own counter last, with release, and load the other's with acquire, so
 * neither side touches samples the other is still copying.
 */
#include "audio/MixTap.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::uint32_t kChannels = 2;

} // namespace

// m_mask has to be initialized before m_ring, whose size uses it. A capacity of 1000 gives 1024
// frames and a mask of 1023.
MixTap::MixTap(const PcmFormat& cardFormat, PcmFrames capacity)
    : m_format(cardFormat)
    , m_mask(std::bit_ceil(std::max<PcmFrames>(capacity, 2)) - 1)
    , m_ring(std::size_t(m_mask + 1) * kChannels)
{
}

void MixTap::push(const std::int16_t* samples, PcmFrames frames) noexcept
{
    const std::uint64_t written = m_written.load(std::memory_order_relaxed);
    const std::uint64_t read = m_read.load(std::memory_order_acquire);
    if (std::uint64_t(capacity()) - (written - read) < frames) {
        m_dropped.fetch_add(frames, std::memory_order_relaxed);
        return;
    }
    const auto at = PcmFrames(written & m_mask);
    const PcmFrames first = std::min(frames, capacity() - at);
    // With 1024 frames and written at 1000, a push of 100 puts 24 at the end and 76 at the start;
    // without a wrap the second copy has length 0.
    std::memcpy(m_ring.data() + std::size_t(at) * kChannels, samples, std::size_t(first) * kChannels * sizeof *samples);
    std::memcpy(m_ring.data(), samples + std::size_t(first) * kChannels,
                std::size_t(frames - first) * kChannels * sizeof *samples);
    // Publishes the frames: the consumer reads them only after it sees the new count.
    m_written.store(written + frames, std::memory_order_release);
}

PcmFrames MixTap::pop(std::int16_t* out, PcmFrames maxFrames) noexcept
{
    const std::uint64_t read = m_read.load(std::memory_order_relaxed);
    const std::uint64_t written = m_written.load(std::memory_order_acquire);
    const auto n = PcmFrames(std::min<std::uint64_t>(written - read, maxFrames));
    const auto at = PcmFrames(read & m_mask);
    const PcmFrames first = std::min(n, capacity() - at);
    std::memcpy(out, m_ring.data() + std::size_t(at) * kChannels, std::size_t(first) * kChannels * sizeof *out);
    std::memcpy(out + std::size_t(first) * kChannels, m_ring.data(), std::size_t(n - first) * kChannels * sizeof *out);
    // Hands the space back only after the copy is done.
    m_read.store(read + n, std::memory_order_release);
    return n;
}

PcmFrames MixTap::waiting() const noexcept
{
    // Loaded before m_written: in the other order m_read could pass the older m_written and the
    // difference would wrap to a huge count.
    const std::uint64_t read = m_read.load(std::memory_order_acquire);
    return PcmFrames(m_written.load(std::memory_order_acquire) - read);
}
