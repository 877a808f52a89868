/*
 * Paints the splash, its black and white shape, the About picture and the menu strip, each into a
 * new image. The splash is built from back to front: the sleeve, the record overlapping its left
 * side, then the titles. splashPicture() and splashShape() share the same size, disc and sleeve
 * constants, so the picture and its outline stay aligned when one of these is changed.
 */
#include "resources/SplashArt.h"

#include "resources/Painting.h"
#include "resources/SkinColors.h"
#include "resources/Vinyl.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QtMath>

namespace res {

namespace {

constexpr int kSplashW = 522;
constexpr int kSplashH = 338;
// A record half out of its sleeve: the disc on the left, the sleeve on the right.
const QPointF kDiscCentre(168, 169);
// The disc spans x 16 to 320 and y 17 to 321, which keeps it inside the 522 x 338 picture.
constexpr qreal kDiscRadius = 152;
const QRectF kSleeve(150, 30, 364, 278);
constexpr qreal kSpindle = 5;

QPainterPath splashOutline()
{
    // The hole is cut after the union because the disc centre, x 168, also lies over the sleeve,
    // which starts at x 150. Cut from the disc alone, it would be filled again by the sleeve.
    QPainterPath outline;
    outline.addRoundedRect(kSleeve, 18, 18);
    QPainterPath disc;
    disc.addEllipse(kDiscCentre, kDiscRadius, kDiscRadius);
    outline = outline.united(disc);
    QPainterPath hole;
    hole.addEllipse(kDiscCentre, kSpindle, kSpindle);
    return outline.subtracted(hole);
}

// A fixed, pleasant-looking waveform: a few sines beating against each other.
qreal waveLevel(int i)
{
    const qreal x = i;
    // The weights add up to 1, so the level cannot exceed 1. The lower bound of 0.08 keeps a bar
    // visible where the sines vanish together. For i = 0 only the middle term counts: 0.3 * sin(1)
    // is about 0.25.
    const qreal v = 0.55 * qAbs(qSin(x * 0.31)) + 0.3 * qAbs(qSin(x * 0.097 + 1.0)) + 0.15 * qAbs(qSin(x * 1.7));
    return qBound<qreal>(0.08, v, 1.0);
}

void sleeve(QPainter& p)
{
    QPainterPath path;
    path.addRoundedRect(kSleeve, 18, 18);
    QLinearGradient g(kSleeve.topLeft(), kSleeve.bottomRight());
    g.setColorAt(0, QColor(0x2a, 0x2d, 0x34));
    g.setColorAt(0.55, QColor(0x17, 0x19, 0x1e));
    g.setColorAt(1, QColor(0x0e, 0x0f, 0x12));
    p.fillPath(path, g);
    p.setPen(QPen(QColor(0x4a, 0x4e, 0x58), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);

    // The waveform along the lower part of the sleeve, brightest near the play head.
    const qreal base = 250, x0 = 330, x1 = 498, step = 4;
    int i = 0;
    // Bars start every 4 pixels from 330 to 494, 42 in all, each 2.8 wide to leave a gap.
    for (qreal x = x0; x < x1; x += step, ++i) {
        const qreal h = 34 * waveLevel(i);
        QColor c = skin::accent();
        // The play head stands at x 400, so the 18 bars starting at 330 to 398 are strong and the
        // rest faint. The reflection below the base line takes a third of that alpha, 76 or 36.
        c.setAlpha(x < 400 ? 230 : 110);
        p.fillRect(QRectF(x, base - h, step - 1.2, h), c);
        c.setAlpha(c.alpha() / 3);
        p.fillRect(QRectF(x, base + 2, step - 1.2, h * 0.45), c);
    }
    p.fillRect(QRectF(400, base - 40, 1.5, 60), skin::text());
}

void titles(QPainter& p)
{
    // The dark copy goes down first, shifted by (2, 3), so that it shows as a shadow behind the
    // light title.
    p.setPen(QColor(0, 0, 0, 160));
    QFont title = paint::skinFont(50);
    title.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    p.setFont(title);
    const QRectF titleBox(290, 70, 212, 64);
    p.drawText(titleBox.translated(2, 3), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Spinhall"));
    p.setPen(skin::text());
    p.drawText(titleBox, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Spinhall"));
    p.fillRect(QRectF(352, 138, 150, 3), skin::accent());
    p.setFont(paint::skinFont(17));
    p.setPen(skin::accent());
    p.drawText(QRectF(290, 146, 212, 24), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("v2.83.04"));
    p.setFont(paint::skinFont(12, false));
    p.setPen(skin::dimText());
    p.drawText(QRectF(290, 268, 212, 26), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("MP3 mixing for DJs"));
}

} // namespace

QImage splashPicture()
{
    QImage img = paint::filled(kSplashW, kSplashH, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    sleeve(p);
    paint::vinyl(p, kDiscCentre, kDiscRadius);
    titles(p);
    return img;
}

QImage splashShape()
{
    // Crisp edges: every pixel is either in (white) or out (black).
    QImage img = paint::filled(kSplashW, kSplashH, Qt::black);
    // Antialiasing stays off here, unlike in splashPicture(), since it would put grey pixels along
    // the edge.
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(splashOutline());
    return img;
}

QImage aboutPicture()
{
    QImage img = paint::filled(160, 120, skin::panel());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint::vinyl(p, QPointF(56, 60), 50);
    // vinyl() leaves the spindle hole to its caller, so it is painted here as a black dot.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(56, 60), 2.5, 2.5);
    p.setFont(paint::skinFont(20));
    p.setPen(QColor(0, 0, 0, 160));
    p.drawText(QRectF(61, 78, 96, 26), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Spinhall"));
    p.setPen(skin::text());
    p.drawText(QRectF(60, 76, 96, 26), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Spinhall"));
    p.fillRect(QRectF(98, 103, 58, 2), skin::accent());
    return img;
}

QImage menuSideStrip()
{
    // A new QImage has undefined pixels. The gradient fill covers the whole rectangle, so no
    // earlier fill is needed.
    QImage img(20, 192, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 192);
    g.setColorAt(0, skin::panel());
    g.setColorAt(1, skin::accentDark());
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::TextAntialiasing);
    // After the move to the bottom left corner and the quarter turn, x runs up the strip and y
    // runs across it to the right. The text box therefore starts 6 pixels above the bottom and is
    // 180 long and 20 deep.
    p.translate(0, 192);
    p.rotate(-90);
    p.setFont(paint::skinFont(13));
    p.setPen(skin::accent());
    p.drawText(QRectF(6, 0, 180, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Spinhall"));
    return img;
}

} // namespace res
