#pragma once
// The arithmetic of the automatic mix, as pure functions.

namespace mix {

// A mix reads columns 0..141 of the curve image, one per step.
inline constexpr int kSteps = 142;
inline constexpr int kFlashPeriodMs = 500;
// Rows scanned in each column: the top of a 3-pixel line at row 40 to the silence row.
inline constexpr int kFirstScanRow = 39;
inline constexpr int kLastScanRow = 79;
// Range of the mix-length slider.
inline constexpr int kLengthMin = 1;
inline constexpr int kLengthMax = 20;

} // namespace mix

// Volume of the lowest curve row found in a column: the integer part (toward zero) of
// 100 - (row - 41) * 100/38.  Rows 41, 50, 60, 70, 79 give 100, 76, 50, 23, 0; rows 39
// and 40 give 105 and 102; row 0 (nothing found) gives 207.
int volumeFromRow(int row);

struct MixTiming {
    int startMixTime; // whole seconds before the end of a song at which a mix starts
    int mixStepMs;    // period of one of the 142 steps
    bool operator==(const MixTiming&) const = default;
};

// The mix-length slider (1..20, clamped): StartMixTime = position + 2, step =
// integer part of position * 6.6666 ms.  Position 4 gives 6 s and 26 ms.
MixTiming mixTimingForPosition(int position);

// The slider position shown for a stored StartMixTime: StartMixTime - 2, within 1..20.
int mixLengthPosition(int startMixTime);
