/*
 * Supplies the shared drawing pieces for the artwork: seven-segment digits, blank images to paint
 * on, the shaded panel face and the skin's font. A digit takes two steps: digitSegments turns it
 * into a bit mask, and sevenSegment draws that mask in a cell, unlit segments included.
 * sevenSegment and panelFace save and restore the painter, so callers keep their own pen and
 * brush. There is no shared state beyond the painter passed in.
 */
#include "resources/Painting.h"

#include "resources/SkinFont.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>

namespace res::paint {

namespace {

// The order matters: each value is the segment's bit position in the masks of digitSegments and is
// tested as 1 << s.
enum Segment { A, B, C, D, E, F, G };

// A hexagon around the centre line cy, pointed at both ends, with the slopes running over half the
// thickness. The gap shortens each end so that bars meeting at a corner do not touch.
QPolygonF horizontalBar(qreal x1, qreal x2, qreal cy, qreal t, qreal gap)
{
    const qreal h = t / 2;
    return QPolygonF({ { x1 + gap, cy }, { x1 + gap + h, cy - h }, { x2 - gap - h, cy - h }, { x2 - gap, cy },
                       { x2 - gap - h, cy + h }, { x1 + gap + h, cy + h } });
}

QPolygonF verticalBar(qreal y1, qreal y2, qreal cx, qreal t, qreal gap)
{
    const qreal h = t / 2;
    return QPolygonF({ { cx, y1 + gap }, { cx + h, y1 + gap + h }, { cx + h, y2 - gap - h }, { cx, y2 - gap },
                       { cx - h, y2 - gap - h }, { cx - h, y1 + gap + h } });
}

} // namespace

// A number outside 0 to 9 gives an empty mask, which sevenSegment draws as a digit with all its
// segments in the ghost colour.
int digitSegments(int digit)
{
    static constexpr int masks[10] = {
        0b0111111, // 0: a b c d e f
        0b0000110, // 1: b c
        0b1011011, // 2: a b d e g
        0b1001111, // 3: a b c d g
        0b1100110, // 4: b c f g
        0b1101101, // 5: a c d f g
        0b1111101, // 6: a c d e f g
        0b0000111, // 7: a b c
        0b1111111, // 8
        0b1101111, // 9: a b c d f g
    };
    return (digit >= 0 && digit <= 9) ? masks[digit] : 0;
}

void sevenSegment(QPainter& p, const QRectF& cell, qreal t, int mask, const QColor& on, const QColor& ghost,
                  bool beveled)
{
    p.save();
    p.setPen(Qt::NoPen);
    const qreal x = cell.x(), y = cell.y(), w = cell.width(), h = cell.height();
    for (int s = A; s <= G; ++s) {
        const QColor colour = (mask & (1 << s)) ? on : ghost;
        if (colour.alpha() == 0)
            continue;
        p.setBrush(colour);
        if (beveled) {
            const qreal gap = t * 0.18;
            // These are centre lines, set in by half the thickness so the strokes stay inside the
            // cell. For a cell at 6, 3 of 17 x 28 with t 4, left and right are 8 and 21, and top,
            // mid and bottom are 5, 17 and 29.
            const qreal left = x + t / 2, right = x + w - t / 2;
            const qreal top = y + t / 2, mid = y + h / 2, bottom = y + h - t / 2;
            QPolygonF poly;
            switch (s) {
            case A: poly = horizontalBar(left, right, top, t, gap); break;
            case B: poly = verticalBar(top, mid, right, t, gap); break;
            case C: poly = verticalBar(mid, bottom, right, t, gap); break;
            case D: poly = horizontalBar(left, right, bottom, t, gap); break;
            case E: poly = verticalBar(mid, bottom, left, t, gap); break;
            case F: poly = verticalBar(top, mid, left, t, gap); break;
            case G: poly = horizontalBar(left, right, mid, t, gap); break;
            }
            p.drawPolygon(poly);
        } else {
            // Whole pixels: rows top, middle and bottom carry the bars, the columns
            // between them the uprights; the corners stay dark, as on a real LCD.
            const int ix = int(x), iy = int(y), iw = int(w), ih = int(h), it = int(t);
            // In an 11-high cell with t 1 the bars lie in rows 0, 5 and 10, and the uprights above
            // and below the middle are 4 pixels each. Fractions in the cell or thickness are cut
            // off by the int conversions.
            const int midY = iy + (ih - it) / 2;
            QRect r;
            switch (s) {
            case A: r = QRect(ix + it, iy, iw - 2 * it, it); break;
            case B: r = QRect(ix + iw - it, iy + it, it, midY - iy - it); break;
            case C: r = QRect(ix + iw - it, midY + it, it, iy + ih - it - midY - it); break;
            case D: r = QRect(ix + it, iy + ih - it, iw - 2 * it, it); break;
            case E: r = QRect(ix, midY + it, it, iy + ih - it - midY - it); break;
            case F: r = QRect(ix, iy + it, it, midY - iy - it); break;
            case G: r = QRect(ix + it, midY, iw - 2 * it, it); break;
            }
            p.fillRect(r, colour);
        }
    }
    p.restore();
}

// RGB32 has no usable alpha, so this suits opaque pictures only; use transparent where the
// background must show through.
QImage filled(int w, int h, const QColor& colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

QImage transparent(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // The fill is needed because a new QImage starts with uninitialised pixels.
    img.fill(Qt::transparent);
    return img;
}

void panelFace(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom,
               const QColor& edgeLight, const QColor& edgeDark)
{
    p.save();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, g);
    p.setBrush(Qt::NoBrush);
    // The dark edge runs all the way round, and the light line is then drawn one pixel below the
    // top edge. It stops short by radius at both ends to stay clear of the rounded corners.
    p.setPen(QPen(edgeDark, 1));
    p.drawPath(path);
    p.setPen(QPen(edgeLight, 1));
    p.drawLine(QPointF(r.left() + radius, r.top() + 1), QPointF(r.right() - radius, r.top() + 1));
    p.restore();
}

QFont skinFont(int pixelHeight, bool bold)
{
    QFont f(skin::fontFamily());
    // A size in pixels rather than points keeps text the same height in the fixed-size pictures
    // whatever the screen's resolution. It must be above zero.
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

} // namespace res::paint
