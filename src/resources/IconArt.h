#pragma once
// Icons and cursors (internal; callers use res::iconImage/icon and res::cursor).

#include <QImage>
#include <QPainter>
#include <QPoint>

namespace res {

QImage drawIcon(int id, int size);     // null for an unknown number
// The application icon drawn on any surface of size x size (the installed icons: the
// PNGs come from drawIcon, the scalable one from this on an SVG generator).
void paintAppIcon(QPainter& p, int size);
QImage drawCursor(int id);             // null for an unknown number
constexpr QPoint kCursorHotSpot(1, 1); // the arrow's tip

} // namespace res
