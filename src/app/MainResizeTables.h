#pragma once
// How the main window's controls follow its size and its two splitter bars.
//
// Proportions are in units of 1/kMaxPart of the change of the window's width (left,
// width) and height (top, height): 500 moves or stretches by the whole change.

#include <QList>

namespace mainresize {

inline constexpr int kMaxPart = 500;

struct Proportion {
    int controlId;
    int left;
    int top;
    int width;
    int height;
};

// Every control that follows the window's size, in the order they are registered.
const QList<Proportion>& proportions();

struct SplitterSetup {
    int barId;
    QList<int> before; // left of (above) the bar: keep their start, end 1 pixel before it
    QList<int> after;  // right of (below) the bar
    int minBefore;
    int minAfter;
};

// 1171 between the play list and the played list; 1072 between the lists on the left and
// the library with its tools on the right.
const SplitterSetup& horizontalBar();
const SplitterSetup& verticalBar();

// Controls after the vertical bar that keep their width and stand at a fixed offset in
// pixels from the bar's right edge; 0 for a control that starts 1 pixel right of the bar
// and keeps its right edge (the library).
int fixedOffsetAfterVerticalBar(int controlId);

} // namespace mainresize
