/*
 * Computes sizes and rectangles for menu items and the side strip without drawing anything;
 * measureItem gives an item's size, and layoutItem divides a rectangle of that kind into icon, box
 * and text.
 */
#include "controls/MenuMetrics.h"

#include <algorithm>

namespace menu {

QSize measureItem(bool separator, const QSize& textSize, bool hasBox, int stripWidth, bool largeIcons)
{
    if (separator)
        return QSize(stripWidth, kSeparatorHeight);
    int width = stripWidth + textSize.width() + 40 + (hasBox ? kBoxWidth : 0);
    // Matches the difference between the 32 and 16 pixel icons: strip 20 and text 60 without a box
    // give 120, or 104 with small icons.
    if (!largeIcons)
        width -= 16;
    const int height = std::max(textSize.height(), iconSize(largeIcons)) + 3;
    return QSize(width, height);
}

ItemLayout layoutItem(const QRect& item, int stripWidth, bool largeIcons, bool hasBox)
{
    const int size = iconSize(largeIcons);
    ItemLayout layout;
    layout.icon = QRect(item.left() + stripWidth + 2, item.top(), size, size);
    // With item left 0, strip 20 and small icons, the icon starts at 22 and the text at 40; a box
    // takes 40 to 139 and moves the text to 142.
    int textLeft = layout.icon.left() + size + 2;
    if (hasBox) {
        layout.box = QRect(textLeft, item.top() + 4, kBoxWidth, std::max(0, item.height() - 8));
        textLeft = layout.box.left() + kBoxWidth + 2;
    }
    layout.text = QRect(QPoint(textLeft, item.top()), QPoint(item.right(), item.bottom()));
    return layout;
}

SidePlacement placeSidePicture(int totalHeight, int stripWidth, const QSize& picture)
{
    SidePlacement place;
    if (picture.height() < totalHeight) {
        const int top = totalHeight - picture.height();
        place.fill = QRect(0, 0, stripWidth, top);
        place.target = QRect(0, top, stripWidth, picture.height());
        place.source = QRect(0, 0, stripWidth, picture.height());
    } else {
        place.target = QRect(0, 0, stripWidth, totalHeight);
        // A picture 300 high in a strip of 200 shows its rows 100 to 299.
        place.source = QRect(0, picture.height() - totalHeight, stripWidth, totalHeight);
    }
    return place;
}

} // namespace menu
