#pragma once
// The output-filter hook of the decoder: a DSP effect that sees every decoded block
// before it goes to the stream buffer (the plug-in host implements it).
//
// Threads: ModifySamples runs on the decoding thread, the channel's worker or the
// user-interface thread inside StartAt, always under the channel lock.  Like the rest
// of the feed path it must not block for long, and it must not allocate.  Prepare runs
// on the user-interface thread under the same lock, so never during ModifySamples.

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

    // The decoder that is given this filter (or that opens a song while it has it)
    // decodes at `rate` Hz with `channels` channels: the place to allocate and set up
    // what ModifySamples needs.
    virtual void Prepare(int /*rate*/, int /*channels*/) {}

    // The filter that channel `lane` (0 or 1: deck A or deck B) is to carry.  Both decks
    // decode at once during a mix, each on its own worker: a filter that keeps state
    // from block to block gives each its own lane.  A filter without state is its own.
    virtual DspFilter* Lane(int /*lane*/) { return this; }
};
