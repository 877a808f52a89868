#pragma once
// The state of one sound buffer shared between its owner and its card's mixer.
//
// The owner (CSoundBuffer) writes the control atomics from any thread; the mixer reads
// them on the audio thread and alone touches the fields under "mixer only".  The bytes
// are written by the owner only where the mixer is not reading: behind the play cursor
// of a stream buffer (the mixer never reads past the end of the written data), or while
// the buffer is stopped (Stop waits for a mixing pass in progress).

#include "audio/CardRateStage.h"
#include "audio/PcmFormat.h"
#include "audio/VolumeCurve.h"

#include <samplerate.h>

#include <atomic>
#include <cstdint>
#include <memory>

struct Voice {
    // cardRate: the rate of the card it plays on.
    Voice(const PcmFormat& format, PcmBytes size, bool looping, bool streaming, std::uint32_t cardRate);
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Cursor and readable bytes travel together in one atomic so the mixer sees a
    // consistent pair: play cursor in the high 32 bits, readable bytes in the low 32.
    static constexpr std::uint64_t pack(PcmBytes cursor, PcmBytes readable)
    {
        return (std::uint64_t(cursor) << 32) | readable;
    }
    static constexpr PcmBytes cursorOf(std::uint64_t s) { return PcmBytes(s >> 32); }
    static constexpr PcmBytes readableOf(std::uint64_t s) { return PcmBytes(s & 0xFFFFFFFFu); }

    // Fixed at creation.
    const PcmFormat format;
    const PcmBytes size;         // bytes; the mixer wraps at the last whole frame
    const PcmFrames sizeFrames;
    const bool looping;
    // A stream buffer: the mixer plays only the readable bytes after the cursor and
    // waits (playing silence, cursor still) when they run out, so it never reads the
    // bytes the writer is filling.
    const bool streaming;
    const std::unique_ptr<std::uint8_t[]> bytes;
    // At another rate than the card's (within a factor of 16): the fixed converter to
    // the card's rate, whose queued frames the mixer then reads as its source.  Its
    // prepare() is the owner's; everything else the mixer's.
    const std::unique_ptr<CardRateStage> rateStage;

    // Control, written by the owner.
    std::atomic<bool> playing { false };
    std::atomic<std::uint64_t> state { 0 };
    std::atomic<std::uint32_t> seekSerial { 0 }; // bumped when the cursor is moved
    std::atomic<HundredthsDb> volumeDb { 0 };
    std::atomic<HundredthsDb> panDb { 0 };
    std::atomic<std::uint32_t> frequency;
    // A factor on top of volume and pan for audio stored below its true level (a deck's
    // song decoded with headroom for an equalizer boost); 1 leaves the samples exact.
    std::atomic<float> makeup { 1.0f };

    // Mixer only.
    // The variable converter, created with the voice, used only while the voice plays at
    // another speed than its source's (pitched, or at another rate without a stage).
    SRC_STATE* resampler = nullptr;
    // On the converter: from the first pass at another speed until a seek, or until the
    // speed is back to the source's and the mixer has faded back to the exact path.
    bool resampling = false;
    bool active = false;             // was mixed in the previous pass
    std::uint32_t seenSerial = 0;
    PcmFrames discardOut = 0;        // output frames of the resampler's priming still to drop
    double srcRatio = 0;             // the converter's output frames per source frame
    // Frames the converter has taken beyond the source position of its next output frame
    // (it reads ahead for its filter).  Fractional: that position moves by 1/ratio a frame.
    double srcLag = 0;
    // The last frames read from the source, ending at its read position (own channel
    // layout, 16-bit scale).  The converter starts from them when the rate changes, and the
    // bit-exact path takes its first frames from them when the converter is left, so
    // each path joins on to the other.
    static constexpr PcmFrames kHistoryFrames = 64;
    float history[kHistoryFrames * 2] = {};
    PcmFrames historyFrames = 0;
    HundredthsDb seenVolumeDb = 0;
    HundredthsDb seenPanDb = 0;
    StereoGain gain;                 // current, ramped toward target
    StereoGain target;
    StereoGain step;
    PcmFrames rampLeft = 0;
};
