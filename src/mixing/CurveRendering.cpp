#include "mixing/CurveRendering.h"

#include <QPainter>
#include <QPen>

using namespace crossfade;

namespace {

QPen curvePen()
{
    QPen pen;
    pen.setWidth(kCurveWidth);
    // Square ends reach half the width past the end points, so every column of a line
    // ending at row 79 is painted down to row 80 and reads as silence (Qt's aliased
    // round ends stop short of that in the outer columns).
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

void drawCurves(QPainter& p, const CrossfadeCurves& c, QPen pen)
{
    pen.setColor(QColor::fromRgb(kOutgoingColour));
    p.setPen(pen);
    p.drawLine(QPointF(0, kTopRow), QPointF(c.m_nOutKnee, kTopRow));
    p.drawLine(QPointF(c.m_nOutKnee, kTopRow), QPointF(c.m_nOutEnd, kBottomRow));
    pen.setColor(QColor::fromRgb(kIncomingColour));
    p.setPen(pen);
    p.drawLine(QPointF(c.m_nInKnee, kTopRow), QPointF(c.m_nInStart, kBottomRow));
    p.drawLine(QPointF(c.m_nInKnee, kTopRow), QPointF(kRightX, kTopRow));
}

} // namespace

void renderCrossfade(QImage& image, const CrossfadeCurves& c, std::optional<int> progress)
{
    image.fill(kBackground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (progress && *progress >= 0 && *progress < kProgressEnd) {
        p.setPen(QPen(QColor::fromRgb(kProgressColour), 1));
        p.drawLine(*progress, 0, *progress, kProgressBottom);
    }
    drawCurves(p, c, curvePen());
}

QImage curveIcon(const CrossfadeCurves& c, int size)
{
    QImage icon(size, size, QImage::Format_RGB32);
    icon.fill(kBackground);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The curve area, columns 0..140 and rows 40..79, fills the icon less a 3-pixel margin.
    const double margin = 3;
    p.translate(margin, margin);
    p.scale((size - 2 * margin) / kRightX, (size - 2 * margin) / (kBottomRow - kTopRow));
    p.translate(0, -kTopRow);
    QPen pen;
    pen.setCosmetic(true); // 2 pixels on the icon whatever the scale
    pen.setWidth(2);
    drawCurves(p, c, pen);
    return icon;
}

CurveColour curveColourAt(const QImage& image, int x, int y)
{
    if (!image.valid(x, y))
        return CurveColour::None;
    const QRgb px = image.pixel(x, y);
    if (px == kOutgoingColour)
        return CurveColour::Outgoing;
    if (px == kIncomingColour)
        return CurveColour::Incoming;
    return CurveColour::None;
}
