// The three digit strips: glyph n occupies x = n * glyph width of its strip.
//   236: small amber digits on black, 8 x 11 (percentages, pitch, mix time)
//   283: a backlit amber LCD, dark segments on a light face, 26 x 34 (clock, BPM)
//   287: amber digits on black, 13 x 17 (the players' times)

#include "resources/GlyphStrips.h"

#include "resources/Painting.h"
#include "resources/ResourceIds.h"
#include "resources/SkinColors.h"

#include <QLinearGradient>

namespace res {

namespace {

QColor ghostOf(const QColor& lit) { return QColor(lit.red() / 6, lit.green() / 6, lit.blue() / 6); }

// The colon glyph lit and the blank glyph with the colon's ghost, whose dots sit at
// the cells' centres at heights ys.
void colonAndBlank(QPainter& p, qreal colonX, qreal blankX, std::initializer_list<qreal> ys, qreal radius,
                   const QColor& on, const QColor& ghost)
{
    p.setPen(Qt::NoPen);
    for (qreal y : ys) {
        p.setBrush(on);
        p.drawEllipse(QPointF(colonX, y), radius, radius);
        p.setBrush(ghost);
        p.drawEllipse(QPointF(blankX, y), radius, radius);
    }
}

} // namespace

QImage smallGlyphStrip()
{
    const QColor on = skin::accent();
    const QColor ghost = ghostOf(on);
    QImage img = paint::filled(126, 12, Qt::black);
    QPainter p(&img);
    for (int d = 0; d <= 9; ++d)
        paint::sevenSegment(p, QRectF(d * 8 + 1, 0, 6, 11), 1, paint::digitSegments(d), on, ghost, false);
    const int colon = kGlyphColon * 8, point = kSmallGlyphPoint * 8, plus = kSmallGlyphPlus * 8,
              minus = kSmallGlyphMinus * 8;
    p.fillRect(colon + 3, 2, 2, 2, on);
    p.fillRect(colon + 3, 7, 2, 2, on);
    p.fillRect(point + 3, 9, 2, 2, on);
    p.fillRect(plus + 1, 5, 6, 1, on);
    p.fillRect(plus + 3, 2, 2, 7, on);
    p.fillRect(minus + 1, 5, 6, 1, on);
    // Glyph 14 (blank) stays black: it stands where a sign would be.
    return img;
}

QImage bigGlyphStrip()
{
    QImage img(312, 34, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient face(0, 0, 0, 34);
    face.setColorAt(0, QColor(0xff, 0xc8, 0x4a));
    face.setColorAt(1, QColor(0xe0, 0x92, 0x12));
    p.fillRect(img.rect(), face);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor on(0x1e, 0x12, 0x02);
    const QColor ghost(0, 0, 0, 26);
    p.setTransform(QTransform().shear(-0.08, 0));
    for (int d = 0; d <= 9; ++d)
        paint::sevenSegment(p, QRectF(d * 26 + 6, 3, 17, 28), 4, paint::digitSegments(d), on, ghost, true);
    p.resetTransform();
    colonAndBlank(p, kGlyphColon * 26 + 13, kBigGlyphBlank * 26 + 13, { 11.5, 22.5 }, 2.6, on, ghost);
    return img;
}

QImage timeGlyphStrip()
{
    const QColor on = skin::accent();
    const QColor ghost = ghostOf(on);
    QImage img = paint::filled(156, 17, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(QTransform().shear(-0.06, 0));
    for (int d = 0; d <= 9; ++d)
        paint::sevenSegment(p, QRectF(d * 13 + 2.5, 1, 9, 15), 2.2, paint::digitSegments(d), on, ghost, true);
    p.resetTransform();
    colonAndBlank(p, kGlyphColon * 13 + 6.5, kBigGlyphBlank * 13 + 6.5, { 5.5, 11.5 }, 1.4, on, ghost);
    return img;
}

} // namespace res
