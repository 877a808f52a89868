#pragma once
// The first stage of a voice whose own rate is not its card's (a 48 kHz song on a
// 44.1 kHz card): libsoxr's fixed-ratio converter at its high quality turns the voice's
// frames into frames at the card's rate, which wait in a queue that the mixer reads as
// it reads the frames of a voice at the card's rate.  The pitch (the voice's frequency
// against its own rate) stays the mixer's variable converter's work, on the queued
// frames.  Against that converter (libsamplerate's fastest sinc), measured by
// bench/resampler.cpp: 0.06 dB of pass-band ripple up to 19.8 kHz instead of 20 dB,
// 130 dB of stop-band rejection instead of 99, and five to ten times the speed.
//
// libsoxr allocates while its queues grow and when it starts again (soxr_clear builds
// the converter anew), and the first conversion after either designs its filter, which
// takes milliseconds.  The audio thread may do none of that, so a converter is made
// ready on the owner's thread: cleared, then run over a long block of silence, which
// designs the filter and grows the queues beyond anything a mixing pass asks of them.
// The mixer takes a ready converter whenever it starts from silence (a new buffer or a
// moved cursor), drops the outputs still due for that silence, and hands the converter
// it used before back; the owner's next call readies that one again.
//
// The converter's output frame j after a start stands for the voice's frame j / ratio
// from the start.  It reads ahead for its filter (some 900 frames), so the stage counts
// the frames it has taken from the buffer beyond what has been heard: the mixer moves
// the buffer's play cursor by what is heard, as for any other voice, and reads that far
// ahead of it.
//
// Threads: construction, prepare() and destruction on the owner's thread (serialised
// with the buffer's other owner calls); every other member on the audio thread, which
// never waits, allocates or does I/O here.

#include "audio/PcmFormat.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

struct soxr;
struct Voice;

class CardRateStage {
public:
    CardRateStage(std::uint32_t fromRate, std::uint32_t toRate, std::uint32_t channels);
    ~CardRateStage();
    CardRateStage(const CardRateStage&) = delete;
    CardRateStage& operator=(const CardRateStage&) = delete;

    // False when no converter could be made (the buffer is then refused).
    bool ok() const { return m_slots[0].converter != nullptr; }

    // Owner: readies the converter the mixer handed back, or makes a second one, so that
    // one is ready for the mixer's next start.  Cheap when one is.
    void prepare();

    // Audio thread.
    // Output frames per input frame: the card's rate over the voice's.
    double ratio() const noexcept { return m_ratio; }
    // Starts again from silence: the queue is emptied and a ready converter taken (the
    // one in use goes on, without its history cleared, when none is ready).
    void restart() noexcept;
    // Converts the voice's frames from frame pos of its buffer (at most avail of them,
    // wrapping at the end of the buffer) until want frames are queued; returns how many
    // it took.  silenceAfter: the buffer ends there (it does not loop or stream), and
    // silence follows, so that its last frames come out.  scratch holds at least
    // kInFrames frames of the voice's layout.
    PcmFrames fill(const Voice& v, PcmFrames pos, PcmFrames avail, PcmFrames want, bool silenceAfter,
                   float* scratch) noexcept;
    // Frames queued, in the voice's channel layout on the 16-bit scale.
    PcmFrames queued() const noexcept { return m_count; }
    // The queued frame at pos (0 is the oldest) and those after it.
    const float* at(PcmFrames pos) const noexcept { return m_queue.get() + std::size_t(m_head + pos) * m_channels; }
    // Takes n frames off the front of the queue, as heard; returns how many of the
    // buffer's frames that moves the heard position on.
    PcmFrames consume(PcmFrames n) noexcept;
    // The buffer's frames taken beyond the heard position: read from the play cursor
    // plus this.
    PcmFrames ahead() const noexcept { return m_ahead; }

    // Input frames a fill takes per converter call, and the most frames the queue holds
    // (a pass of 1024 frames at up to 14 times the voice's own speed).
    static constexpr PcmFrames kInFrames = 1024;
    static constexpr PcmFrames kQueueFrames = 16384;

private:
    enum SlotState : std::uint8_t { Empty, Ready, InUse, Spent };
    struct Slot {
        soxr* converter = nullptr;
        // Outputs still due for the silence it was readied with (owner writes it before
        // publishing Ready; the mixer reads it after seeing Ready).
        PcmFrames silenceOut = 0;
        std::atomic<std::uint8_t> state { Empty };
    };

    bool ready(Slot& slot);
    soxr* make() const;

    const double m_ratio;
    const std::uint32_t m_fromRate;
    const std::uint32_t m_toRate;
    const std::uint32_t m_channels;
    std::array<Slot, 2> m_slots;

    // Audio thread only.
    int m_inUse = -1;
    PcmFrames m_discard = 0; // outputs of the readying silence still to drop
    std::unique_ptr<float[]> m_queue;
    PcmFrames m_head = 0;
    PcmFrames m_count = 0;
    // Since the start: queued frames heard, and the buffer's frames they stand for.
    std::uint64_t m_outHeard = 0;
    std::uint64_t m_inHeard = 0;
    PcmFrames m_ahead = 0;
};
