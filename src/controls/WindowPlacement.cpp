#include "controls/WindowPlacement.h"

#include <algorithm>

namespace {

// The area the window shares with a screen, in square pixels.
long long overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

} // namespace

WindowPlace placeOnScreens(const std::optional<QPoint>& storedCorner, const QSize& storedSize,
                           const QList<QRect>& screens, const QSize& minimum)
{
    WindowPlace place { std::nullopt, storedSize.expandedTo(minimum) };
    if (screens.isEmpty())
        return place;

    // The screen the window was mostly on; the primary when it was on none of them.
    QRect screen = screens.first();
    if (storedCorner) {
        long long most = 0;
        for (const QRect& s : screens) {
            if (const long long area = overlap(QRect(*storedCorner, place.size), s); area > most) {
                most = area;
                screen = s;
            }
        }
    }
    place.size = place.size.boundedTo(screen.size()).expandedTo(minimum);
    if (!storedCorner)
        return place;

    const QRect wanted(*storedCorner, place.size);
    if (overlap(wanted, screen) == 0) {
        // Its screen is gone: the middle of the primary.
        QRect centred(QPoint(), place.size);
        centred.moveCenter(screen.center());
        place.corner = QPoint(std::max(screen.left(), centred.left()), std::max(screen.top(), centred.top()));
        return place;
    }
    // Onto the screen, the top-left corner winning where the window is larger.
    const int x = std::max(screen.left(), std::min(wanted.left(), screen.right() + 1 - wanted.width()));
    const int y = std::max(screen.top(), std::min(wanted.top(), screen.bottom() + 1 - wanted.height()));
    place.corner = QPoint(x, y);
    return place;
}
