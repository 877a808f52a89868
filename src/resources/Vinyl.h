#pragma once
// The record drawn on the splash, the About picture, the application icon and the
// search animation.

#include <QPainter>
#include <QPointF>

namespace res::paint {

// A black record of the given radius centred at c, with grooves, a sheen and an amber
// label.  The spindle hole is left to the caller (it may be cut out of a shape).
void vinyl(QPainter& p, const QPointF& c, qreal radius);

} // namespace res::paint
