#pragma once
// The skin's one-pixel 3D frame: one colour on the top and left edges, another on the
// bottom and right.  Dark first reads as sunken, light first as raised.

#include <QColor>
#include <QPainter>
#include <QRect>

inline void drawFrame3d(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}
