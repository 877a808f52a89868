#include "mixing/CurveRendering.h"

#include <QPainter>
#include <QPen>

using namespace crossfade;

namespace {

QPen curvePen(QRgb colour)
{
    QPen pen { QColor::fromRgb(colour) };
    pen.setWidth(kCurveWidth);
    // Square ends reach half the width past the end points, so every column of a line
    // ending at row 79 is painted down to row 80 and reads as silence (Qt's aliased
    // round ends stop short of that in the outer columns).
    pen.setCapStyle(Qt::SquareCap);
    return pen;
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
    p.setPen(curvePen(kOutgoingColour));
    p.drawLine(0, kTopRow, c.m_nOutKnee, kTopRow);
    p.drawLine(c.m_nOutKnee, kTopRow, c.m_nOutEnd, kBottomRow);
    p.setPen(curvePen(kIncomingColour));
    p.drawLine(c.m_nInKnee, kTopRow, c.m_nInStart, kBottomRow);
    p.drawLine(c.m_nInKnee, kTopRow, kRightX, kTopRow);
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
