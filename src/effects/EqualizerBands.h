#pragma once
// The equalizer's ten sliders and the 64-byte record they drive.
//
// Each slider runs from -50 (top) to 50 (bottom); a band value is minus the slider's
// position, so the top boosts by 12 dB and the centre is flat.  The ten sliders cover
// the record's 32 bands of each channel unevenly: one band each for the first eight,
// bands 8 and 9 for "14k", bands 10 to 31 for "16k".  Left and right get the same.

#include "audio/EqualizerRecord.h"

#include <QString>

#include <array>
#include <cstdint>

inline constexpr int kEqSliderCount = 10;
inline constexpr int kEqSliderMin = -50;
inline constexpr int kEqSliderMax = 50;

// Positions of the ten sliders, in the order 60 Hz .. 16 kHz.
using EqSliderPositions = std::array<std::int32_t, kEqSliderCount>;

// The first of the record's 32 bands (per channel) that a slider drives, and one past its last.
struct EqBandSpan {
    int first;
    int end;
};
EqBandSpan eqBandsOfSlider(int slider);

// The slider's caption: "60", "170", ... "16k".
QString eqSliderLabel(int slider);

// The record for these positions (positions outside -50..50 count as the nearest end).
EqualizerRecord eqRecordFromSliders(const EqSliderPositions& positions);
// The positions that show a record: each slider reads the first band it drives (left).
EqSliderPositions eqSlidersFromRecord(const EqualizerRecord& record);
