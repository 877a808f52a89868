#pragma once
// Measuring and laying out the items of the bitmap menu.

#include <QRect>
#include <QSize>

namespace menu {

constexpr int kSeparatorHeight = 5;
constexpr int kBoxWidth = 100;

inline int iconSize(bool largeIcons) { return largeIcons ? 32 : 16; }

// Width and height of one item: a separator is 5 high; otherwise the strip, the text
// and 40 more (16 less without large icons), 100 more with a box; the taller of the
// text and the icon, plus 3.
QSize measureItem(bool separator, const QSize& textSize, bool hasBox, int stripWidth, bool largeIcons);

struct ItemLayout {
    QRect icon;
    QRect box;  // empty without a box
    QRect text;
};
// Where the parts of a normal item go inside its rectangle.
ItemLayout layoutItem(const QRect& item, int stripWidth, bool largeIcons, bool hasBox);

struct SidePlacement {
    QRect fill;     // side colour above the picture (may be empty)
    QRect target;   // where the picture goes
    QRect source;   // the part of the picture shown
};
// The side picture at the bottom of a strip totalHeight high: shorter pictures sit at the
// bottom with side colour above, taller ones show only their lowest part.
SidePlacement placeSidePicture(int totalHeight, int stripWidth, const QSize& picture);

} // namespace menu
