#pragma once
// The output-filter hook of the decoder: a DSP effect that sees every decoded block
// before it goes to the stream buffer (the plug-in host implements it).
//
// Threads: ModifySamples runs on the decoding thread, the channel's worker or the
// user-interface thread inside StartAt, always under the channel lock.  Like the rest
// of the feed path it must not block for long.

#include <cstdint>

class DspFilter {
public:
    virtual ~DspFilter() = default;

    // samples holds `frames` interleaved frames of `channels` signed 16-bit samples at
    // `rate` Hz; the filter changes them in place.  It returns how many frames it leaves
    // in samples.  The block has room for `frames` frames and no more: a larger answer
    // counts as `frames`, a negative one as 0.  Fewer frames shorten the audio; the
    // decoder then decodes further to fill what its caller asked for.
    virtual int ModifySamples(std::int16_t* samples, int frames, int bitsPerSample, int channels, int rate) = 0;
};
