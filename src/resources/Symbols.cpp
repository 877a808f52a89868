/*
 * Draws one pictogram in a single colour, centred in the box the caller gives. The coordinates of
 * the shapes are in a 24 x 24 design space, which a painter transform scales to the target, pen
 * widths included. drawSymbol() starts with no pen and a solid brush, so filled shapes can be
 * drawn at once, while cases that need lines set their own pen and brush. The caller's painter
 * state is saved first and restored at the end.
 */
#include "resources/Symbols.h"

#include <QPainterPath>
#include <QtMath>

namespace res::paint {

namespace {

// Everything is drawn in a 24 x 24 design box mapped onto the target box.
void mapDesignBox(QPainter& p, const QRectF& box)
{
    // The shorter side sets the scale, so the symbol keeps its proportions. In a 48 x 24 box at
    // the origin the scale is 1 and the drawing moves 12 to the right, which centres it.
    const qreal s = qMin(box.width(), box.height()) / 24.0;
    p.translate(box.center().x() - 12 * s, box.center().y() - 12 * s);
    p.scale(s, s);
}

QPainterPath arcArrow(qreal startDeg, qreal spanDeg)
{
    // Angles are in degrees, counter-clockwise from three o'clock. Moving to the start of the arc
    // first avoids a stray line from the origin.
    QPainterPath path;
    path.arcMoveTo(QRectF(5, 5, 14, 14), startDeg);
    path.arcTo(QRectF(5, 5, 14, 14), startDeg, spanDeg);
    return path;
}

void arrowHeadAt(QPainter& p, qreal deg, qreal dir)
{
    // The tip of an arc arrow at angle deg on the circle of radius 7 around (12, 12);
    // dir = +1 for a counter-clockwise arc.
    const qreal a = qDegreesToRadians(deg);
    // The sine is subtracted because y grows downwards. For 250 degrees this gives about (9.6,
    // 18.6), at the lower left of the circle. It is where the stroke ends and the middle of the
    // head's base; the point lies 5 units further along the tangent.
    const QPointF tip(12 + 7 * qCos(a), 12 - 7 * qSin(a));
    const QPointF tangent(-qSin(a) * dir, -qCos(a) * dir);
    const QPointF normal(qCos(a), -qSin(a));
    QPainterPath head;
    head.moveTo(tip + tangent * 5.0);
    head.lineTo(tip + normal * 4.0);
    head.lineTo(tip - normal * 4.0);
    head.closeSubpath();
    p.drawPath(head);
}

} // namespace

void drawSymbol(QPainter& p, Symbol symbol, const QRectF& box, const QColor& colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    mapDesignBox(p, box);
    const QPen stroke(colour, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // There is no default, so a symbol added to the enum without a case here draws nothing.
    switch (symbol) {
    case Symbol::Play:
        p.drawPolygon(QPolygonF({ { 6, 3 }, { 20, 12 }, { 6, 21 } }));
        break;
    case Symbol::Pause:
        p.drawRoundedRect(QRectF(5, 4, 5, 16), 1, 1);
        p.drawRoundedRect(QRectF(14, 4, 5, 16), 1, 1);
        break;
    case Symbol::Stop:
        p.drawRoundedRect(QRectF(5, 5, 14, 14), 1.5, 1.5);
        break;
    case Symbol::Skip:
        p.drawPolygon(QPolygonF({ { 3, 5 }, { 11, 12 }, { 3, 19 } }));
        p.drawPolygon(QPolygonF({ { 11, 5 }, { 19, 12 }, { 11, 19 } }));
        p.drawRect(QRectF(19, 5, 2.5, 14));
        break;
    case Symbol::Rewind:
        p.drawRect(QRectF(3, 5, 2.5, 14));
        p.drawPolygon(QPolygonF({ { 13, 5 }, { 5.5, 12 }, { 13, 19 } }));
        p.drawPolygon(QPolygonF({ { 21, 5 }, { 13.5, 12 }, { 21, 19 } }));
        break;
    case Symbol::Equalizer: {
        const qreal heights[4] = { 9, 15, 6, 12 };
        // The bars stand on a common base line at y 21, so a height of 15 puts the top at y 6.
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(3 + i * 5, 21 - heights[i], 3.5, heights[i]));
        break;
    }
    case Symbol::Refresh:
        p.setBrush(Qt::NoBrush);
        p.setPen(stroke);
        // The two arcs end at 100 + 150 = 250 and 280 + 150 = 430 degrees, which is 70. The heads
        // below must use these end angles, so change them together.
        p.drawPath(arcArrow(100, 150));
        p.drawPath(arcArrow(280, 150));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        arrowHeadAt(p, 250, 1);
        arrowHeadAt(p, 70, 1);
        break;
    case Symbol::Magnifier:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 2.6));
        p.drawEllipse(QRectF(3.5, 3.5, 11, 11));
        p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 14), QPointF(20, 20));
        break;
    case Symbol::Gear: {
        QPainterPath gear;
        // Eight teeth, 45 degrees apart, reach from radius 10 in to radius 5. They overlap the
        // body of radius 7, so no gap shows, and stop short of the centre hole of radius 3.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(12, 12);
            p.rotate(i * 45);
            p.drawRect(QRectF(-2, -10, 4, 5));
            p.restore();
        }
        gear.addEllipse(QPointF(12, 12), 7, 7);
        gear.addEllipse(QPointF(12, 12), 3, 3);
        // With the odd-even rule the inner circle becomes a hole that shows the background.
        gear.setFillRule(Qt::OddEvenFill);
        p.drawPath(gear);
        break;
    }
    case Symbol::Metronome:
        p.drawPolygon(QPolygonF({ { 9, 3 }, { 15, 3 }, { 20, 21 }, { 4, 21 } }));
        p.setPen(QPen(QColor(0, 0, 0, 150), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 18), QPointF(17, 6));
        break;
    case Symbol::Cross:
        p.setPen(QPen(colour, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Symbol::LoopIn:
    case Symbol::LoopOut: {
        // A bracket marking the loop's edge and an arrow running into (or up to) it.
        const bool in = symbol == Symbol::LoopIn;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 2.8, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        // LoopIn has its bracket at x 5 with lips to 9 and an arrow from 9 to 21; LoopOut has its
        // bracket at 19 with lips to 15 and an arrow from 3 to 15. The shaft ends one unit inside
        // the head, which hides its flat end.
        const qreal bx = in ? 5 : 19, lip = in ? 4 : -4;
        p.drawPolyline(QPolygonF({ { bx + lip, 4 }, { bx, 4 }, { bx, 20 }, { bx + lip, 20 } }));
        const qreal from = in ? 9 : 3, to = in ? 21 : 15;
        p.drawLine(QPointF(from, 12), QPointF(to - 4, 12));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({ { to, 12 }, { to - 5, 7.5 }, { to - 5, 16.5 } }));
        break;
    }
    case Symbol::Cue:
        p.drawRect(QRectF(6, 3, 2.5, 18));
        p.drawPolygon(QPolygonF({ { 8.5, 3 }, { 19, 7.5 }, { 8.5, 12 } }));
        break;
    case Symbol::Waves: {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        QPainterPath wave;
        wave.moveTo(2, 12);
        // The slower sine is the envelope: over 20 units it runs through 3.2 radians, about half a
        // turn, so the wave swells from the centre line and dies away again.
        for (int x = 2; x <= 22; ++x)
            wave.lineTo(x, 12 - 7 * qSin((x - 2) * 0.62) * qSin((x - 2) * 0.16));
        p.drawPath(wave);
        break;
    }
    case Symbol::Disk: {
        QPainterPath disk;
        disk.addEllipse(QPointF(12, 12), 10, 10);
        disk.addEllipse(QPointF(12, 12), 2, 2);
        disk.setFillRule(Qt::OddEvenFill);
        p.drawPath(disk);
        p.setBrush(Qt::NoBrush);
        // The rings are translucent black, so they darken whatever colour the disk was given.
        p.setPen(QPen(QColor(0, 0, 0, 110), 0.8));
        p.drawEllipse(QPointF(12, 12), 7.5, 7.5);
        p.drawEllipse(QPointF(12, 12), 5, 5);
        break;
    }
    case Symbol::Headphones:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 2.4));
        // drawArc() counts in sixteenths of a degree. This is the upper half circle, ending at y
        // 12 where the ear pieces begin.
        p.drawArc(QRectF(4, 4, 16, 16), 0, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(3, 12, 5, 9), 1.5, 1.5);
        p.drawRoundedRect(QRectF(16, 12, 5, 9), 1.5, 1.5);
        break;
    case Symbol::Record:
        // The round dot of every tape machine's record key.
        p.drawEllipse(QPointF(12, 12), 7, 7);
        break;
    }
    p.restore();
}

} // namespace res::paint
