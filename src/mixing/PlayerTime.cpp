/*
 * Splits milliseconds into display digits and derives the remaining time from them.
 */
#include "mixing/PlayerTime.h"

namespace transport {

TimeParts timeParts(std::uint32_t ms)
{
    return { static_cast<int>(ms / 60000), static_cast<int>((ms / 1000) % 60), static_cast<int>((ms % 1000) / 10) };
}

int remainingSeconds(std::uint32_t lengthMs, std::uint32_t elapsedMs)
{
    const TimeParts length = timeParts(lengthMs);
    const TimeParts elapsed = timeParts(elapsedMs);
    // Both times lose their fraction before the subtraction: 10000 ms with 9999 elapsed gives 10 -
    // 9 = 1. Elapsed time past the length gives a negative result.
    return (length.minutes * 60 + length.seconds) - (elapsed.minutes * 60 + elapsed.seconds);
}

TimeParts remainingParts(std::uint32_t lengthMs, std::uint32_t elapsedMs)
{
    const int remaining = remainingSeconds(lengthMs, elapsedMs);
    return { remaining / 60, remaining % 60, timeParts(lengthMs).hundredths };
}

} // namespace transport
