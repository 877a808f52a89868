#pragma once
// Proportional layout arithmetic: how far a control moves and grows when its window
// changes size, in parts of a whole P (500 for the main window), with the fraction
// that did not make a whole pixel carried to the next change.

#include <QRect>

namespace resize {

struct Part {
    int part = 0;      // 0..P: share of the window's change this value takes
    int remainder = 0; // carried fraction, in 1/P pixels
};

struct ItemParts {
    Part left, top, width, height;
};

// Accepted when every part is within 0..P and left + width <= P, top + height <= P.
bool partsValid(int left, int top, int width, int height, int maxPart);

// One value after a change of delta pixels.  A size (width, height) that would go
// below 0 stays at 0 and its remainder keeps the part that was cut.
int applyDelta(int value, int delta, Part& part, int maxPart, bool isSize);

// The rectangle of a control after the window grew by dw, dh.
QRect applyResize(const QRect& r, int dw, int dh, ItemParts& parts, int maxPart);

} // namespace resize
