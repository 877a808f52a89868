#pragma once
// Icons and cursors (internal; callers use res::iconImage/icon and res::cursor).

#include <QImage>
#include <QPoint>

namespace res {

QImage drawIcon(int id, int size);     // null for an unknown number
QImage drawCursor(int id);             // null for an unknown number
constexpr QPoint kCursorHotSpot(1, 1); // the arrow's tip

} // namespace res
