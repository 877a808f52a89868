#pragma once
// Drawing helpers shared by the artwork files (internal to the resources library).

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace res::paint {

// Segment masks of the seven-segment digits, bit 0 = top (a) .. bit 6 = middle (g).
int digitSegments(int digit);
constexpr int kAllSegments = 0x7f;

// Draws the segments of mask in cell: lit ones in on, the others in ghost (pass a
// transparent ghost for none).  t is the stroke thickness.  Beveled draws hexagonal,
// antialiased segments (large digits); otherwise crisp rectangles (tiny digits).
void sevenSegment(QPainter& p, const QRectF& cell, qreal t, int mask, const QColor& on, const QColor& ghost,
                  bool beveled);

// A new image of the given size filled with colour.
QImage filled(int w, int h, const QColor& colour);
QImage transparent(int w, int h);

// A rounded, softly lit panel face (button faces, lamps' bodies): a vertical gradient
// from top to bottom with a one-pixel light edge on top and a dark edge below.
void panelFace(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom,
               const QColor& edgeLight, const QColor& edgeDark);

// A pixel font of the given pixel height in bold, the same family everywhere.
QFont skinFont(int pixelHeight, bool bold = true);

} // namespace res::paint
