#pragma once
// A copy of a card's output for a consumer that works on a thread of its own (the
// recorder, the streamer): a bounded single-producer, single-consumer ring of 16-bit
// stereo frames.
//
// push() runs on the card's audio thread at the end of each mixing pass.  A period that
// fits is copied whole; one that does not is dropped and its frames are counted, so a
// slow disk, a slow server or a stopped encoder costs the consumer audio and never
// costs the card time.  push() never waits, allocates or calls the system.
//
// pop() runs on the consumer's thread.  The ring is allocated once, by the constructor,
// on the owner's thread.

#include "audio/PcmFormat.h"

#include <atomic>
#include <cstdint>
#include <vector>

class MixTap {
public:
    // The ring holds at least capacity frames (rounded up to a power of two).
    MixTap(const PcmFormat& cardFormat, PcmFrames capacity);
    MixTap(const MixTap&) = delete;
    MixTap& operator=(const MixTap&) = delete;

    // The card's format: 16-bit stereo at the card's rate.
    const PcmFormat& format() const { return m_format; }
    PcmFrames capacity() const { return m_mask + 1; }

    // Audio thread: appends frames of interleaved stereo, or drops them all.
    void push(const std::int16_t* samples, PcmFrames frames) noexcept;
    // Consumer thread: moves up to maxFrames frames to out; returns how many.
    PcmFrames pop(std::int16_t* out, PcmFrames maxFrames) noexcept;
    // Frames waiting (a snapshot; the producer may add more meanwhile).  Any thread.
    PcmFrames waiting() const noexcept;

    // Any thread.  Frames taken into the ring since construction: where the consumer's
    // output stands in the card's time once it has caught up.
    std::uint64_t acceptedFrames() const noexcept { return m_written.load(std::memory_order_acquire); }
    std::uint64_t droppedFrames() const noexcept { return m_dropped.load(std::memory_order_relaxed); }

private:
    const PcmFormat m_format;
    const PcmFrames m_mask;
    std::vector<std::int16_t> m_ring; // (m_mask + 1) frames
    // Frame counters that only grow; each is written by one side.  On separate cache
    // lines so the two threads do not share one.
    alignas(64) std::atomic<std::uint64_t> m_written { 0 }; // producer
    alignas(64) std::atomic<std::uint64_t> m_read { 0 };    // consumer
    alignas(64) std::atomic<std::uint64_t> m_dropped { 0 }; // producer
};
