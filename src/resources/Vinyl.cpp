/*
 * Paints a record in layers that must keep their order: the dark body, the grooves, the sheen over
 * them, and the label last so that it covers the middle of the sheen. Sizes follow from the
 * radius, apart from the groove spacing and a few thin margins.
 */
#include "resources/Vinyl.h"

#include "resources/SkinColors.h"

#include <QConicalGradient>
#include <QRadialGradient>

namespace res::paint {

void vinyl(QPainter& p, const QPointF& c, qreal radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QRadialGradient body(c, radius);
    body.setColorAt(0, QColor(0x22, 0x22, 0x26));
    body.setColorAt(0.9, QColor(0x0b, 0x0b, 0x0d));
    body.setColorAt(1, QColor(0x1a, 0x1a, 0x1e));
    p.setBrush(body);
    p.drawEllipse(c, radius, radius);

    // Grooves: fine rings, a little brighter every few, so the disc reads as vinyl.
    const qreal label = radius * 0.34;
    // Small discs, such as those of radius 17 in the search animation, get no grooves.
    if (radius >= 20) {
        p.setBrush(Qt::NoBrush);
        for (qreal r = label + 3; r < radius - 2; r += 2.2) {
            // A ring is brighter when its whole-number radius divides by 9. At radius 152 the
            // first ring, 54.68, counts as 54 and is bright.
            const int alpha = (int(r) % 9 == 0) ? 40 : 16;
            p.setPen(QPen(QColor(255, 255, 255, alpha), 0.7));
            p.drawEllipse(c, r, r);
        }
    }
    // The sheen of a light above the deck: two opposite bright wedges.
    QConicalGradient sheen(c, 35);
    const QColor clear(255, 255, 255, 0);
    const QColor bright(255, 255, 255, 46);
    // The wedges peak at 0.06 and 0.56, half a turn apart. Both ends are clear, so no seam shows.
    sheen.setColorAt(0, clear);
    sheen.setColorAt(0.06, bright);
    sheen.setColorAt(0.14, clear);
    sheen.setColorAt(0.5, clear);
    sheen.setColorAt(0.56, bright);
    sheen.setColorAt(0.64, clear);
    sheen.setColorAt(1, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawEllipse(c, radius - 1, radius - 1);

    QRadialGradient labelFill(c - QPointF(label * 0.3, label * 0.3), label * 1.3);
    labelFill.setColorAt(0, skin::accent().lighter(125));
    labelFill.setColorAt(1, skin::accentDark());
    p.setBrush(labelFill);
    p.drawEllipse(c, label, label);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 90), qMax<qreal>(0.8, label * 0.05)));
    p.drawEllipse(c, label * 0.72, label * 0.72);
    p.restore();
}

} // namespace res::paint
