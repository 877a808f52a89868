#pragma once
// Splitter bar arithmetic along the bar's axis (x for the vertical bar, y for the
// horizontal one).

#include <vector>

namespace split {

struct Range {
    int low = 0;  // the bar's leading edge may not go before this
    int high = 0; // the bar's trailing edge (exclusive) may not go past this
    bool allowsDrag() const { return low < high; }
};

// low: the largest of the window's client start and each control before the bar's start,
// plus the minimum before; high: the smallest of the client end and each stretching
// control after the bar's end, less the minimum after.  The controls stop one pixel
// short of the bar on either side; that pixel is counted too, so that they keep at
// least their minimum sizes.
Range allowedRange(int clientStart, int clientEnd, const std::vector<int>& beforeStarts,
                   const std::vector<int>& afterEnds, int minBefore, int minAfter);

// The distance the bar really moves when dragged by delta: its leading edge stays at or
// after range.low and its trailing edge (start + length) at or before range.high.
int confinedDistance(int barStart, int barLength, int delta, const Range& range);

} // namespace split
