/*
 * Stateless arithmetic for dragging a bar: allowedRange gives the limits, and confinedDistance
 * cuts a wanted move down to them.
 */
#include "controls/SplitterMath.h"

#include <algorithm>

namespace split {

Range allowedRange(int clientStart, int clientEnd, const std::vector<int>& beforeStarts,
                   const std::vector<int>& afterEnds, int minBefore, int minAfter)
{
    int low = clientStart;
    for (int s : beforeStarts)
        low = std::max(low, s);
    int high = clientEnd;
    for (int e : afterEnds)
        high = std::min(high, e);
    // With low 100 and a minimum of 50, the bar starts at 151 or later.
    return { low + minBefore + 1, high - minAfter - 1 };
}

int confinedDistance(int barStart, int barLength, int delta, const Range& range)
{
    const int lowest = range.low;
    // std::clamp needs ordered bounds; in a range shorter than the bar, the bar goes to range.low.
    const int highest = std::max(range.low, range.high - barLength);
    return std::clamp(barStart + delta, lowest, highest) - barStart;
}

} // namespace split
