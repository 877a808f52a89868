#pragma once
// The equalizer record (EqualizerRecord.h) applied to float frames, for the songs that
// libmpg123 does not decode (its own equalizer works inside the MP3 decoder).
//
// Band b of the record covers b x rate/64 to (b + 1) x rate/64 Hz, as MP3's subbands
// do.  Each band whose value is not 0 gets one second-order filter per channel: a peak
// at the band's centre, as wide as the band, for the middle bands; a low shelf below
// rate/64 for band 0 and a high shelf above 31 x rate/64 for band 31.  The filters are
// minimum phase, so the audio is not delayed and a cue point stays where it is.  A flat
// record (all 0) filters nothing: the frames pass unchanged, bit for bit.
//
// Threads: one owner (a decoder, under its channel's lock); process allocates nothing.

#include "audio/EqualizerRecord.h"

#include <array>
#include <cstdint>

class BandEqualizer {
public:
    // The song's rate and channels (1 or 2); mono takes the left channel's values.
    void prepare(std::uint32_t rate, int channels);
    void setRecord(const EqualizerRecord& record);
    bool isFlat() const { return m_active == 0; }

    // Filters n interleaved frames in place.
    void process(float* frames, std::int64_t n);

private:
    struct Biquad {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    void rebuild();

    EqualizerRecord m_record {};
    std::uint32_t m_rate = 44100;
    int m_channels = 2;
    // Filters of the bands that are not flat, per channel, m_active of them each.
    std::array<std::array<Biquad, kEqualizerBands>, 2> m_filters {};
    int m_active = 0;
};
