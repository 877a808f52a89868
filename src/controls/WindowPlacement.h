#pragma once
// Where a window comes back at start: the place and size it had at the last close, kept
// on the screens there are now (a screen unplugged since, a smaller one, another
// arrangement).
//
// Rectangles are in the desktop's coordinates: the window's frame corner and its client
// size, as QWidget::pos() and size() give them.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// stored: the last place (a corner without a size leaves the size as it is); screens:
// each screen's available area, the primary first; minimum: the smallest size the window
// takes.  The size is the stored one, no smaller than the minimum and no larger than the
// screen it goes on (the minimum winning).  The corner is the stored one when the window
// would be wholly on one screen there; a window partly off its screen is moved onto it,
// and one whose screen is gone is centred on the primary.  No stored corner: none given.
struct WindowPlace {
    std::optional<QPoint> corner;
    QSize size;
};
WindowPlace placeOnScreens(const std::optional<QPoint>& storedCorner, const QSize& storedSize,
                           const QList<QRect>& screens, const QSize& minimum);
