#include "mixing/MixArithmetic.h"

#include <algorithm>

int volumeFromRow(int row)
{
    // The constant is 100/38 as the volumes were first tabulated; row 79 lands a hair
    // below 0 and truncates to 0.
    return static_cast<int>(100.0 - (row - 41) * 2.6315789473684212);
}

MixTiming mixTimingForPosition(int position)
{
    const int p = std::clamp(position, mix::kLengthMin, mix::kLengthMax);
    return { p + 2, static_cast<int>(p * 6.6666) };
}

int mixLengthPosition(int startMixTime)
{
    return std::clamp(startMixTime - 2, mix::kLengthMin, mix::kLengthMax);
}
