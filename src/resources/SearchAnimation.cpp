// The drive-scan animation (resource 360): a magnifier sweeping over a rack of records,
// each record lighting up as it passes.

#include "resources/Resources.h"

#include "resources/Painting.h"
#include "resources/SkinColors.h"
#include "resources/Symbols.h"
#include "resources/Vinyl.h"

#include <QtMath>

namespace res {

namespace {

constexpr int kFrames = 20;
constexpr int kWidth = 272;
constexpr int kHeight = 60;
constexpr int kRecords = 6;

QImage frame(int n)
{
    QImage img = paint::filled(kWidth, kHeight, skin::panel());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The magnifier goes there and back once per loop, easing at both ends.
    const qreal phase = qreal(n) / kFrames;
    const qreal glassX = 30 + (kWidth - 60) * (0.5 - 0.5 * qCos(phase * 2 * M_PI));
    for (int i = 0; i < kRecords; ++i) {
        const qreal x = 26 + i * 44;
        paint::vinyl(p, QPointF(x, 30), 17);
        if (qAbs(x - glassX) < 22) {
            QColor lit = skin::accent();
            lit.setAlpha(int(160 * (1 - qAbs(x - glassX) / 22)));
            p.setPen(QPen(lit, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(x, 30), 19, 19);
        }
    }
    paint::drawSymbol(p, paint::Symbol::Magnifier, QRectF(glassX - 18, 8, 40, 40), skin::text());
    return img;
}

} // namespace

QList<QImage> searchAnimationFrames()
{
    QList<QImage> frames;
    for (int n = 0; n < kFrames; ++n)
        frames << frame(n);
    return frames;
}

} // namespace res
