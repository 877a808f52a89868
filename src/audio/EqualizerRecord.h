#pragma once
// The 64-byte equalizer record the decoder takes: 32 signed band values for the left
// channel (bytes 0..31), then 32 for the right (bytes 32..63).  Band b covers the b-th
// of the 32 equal-width subbands of MPEG audio (rate / 64 Hz each: 689 Hz at 44.1 kHz).
// All zero is flat.

#include <array>
#include <cmath>
#include <cstdint>

using EqualizerRecord = std::array<std::int8_t, 64>;

inline constexpr int kEqualizerBands = 32;

// Gain of one band value: 0.24 dB per step, linear in decibels over the whole signed
// 8-bit range.  The equalizer's sliders give -50..50, that is -12 dB to +12 dB;
// -128 cuts by 30.7 dB, 127 boosts by 30.5 dB.  Returned as a linear amplitude factor.
inline double equalizerBandGain(std::int8_t value)
{
    return std::pow(10.0, value * 0.24 / 20.0);
}

// The room a record needs so that its boosts never pass full scale inside the decoder:
// the smallest power of two at least as large as its largest band gain, 1 for a record
// that boosts nothing.  The decoder divides every band by it and the card multiplies the
// song back up, exactly, before its limiter (a power of two scales floats without error).
inline float equalizerHeadroom(const EqualizerRecord& record)
{
    std::int8_t most = 0;
    for (std::int8_t value : record)
        most = value > most ? value : most;
    return most > 0 ? float(std::exp2(std::ceil(std::log2(equalizerBandGain(most))))) : 1.0f;
}
