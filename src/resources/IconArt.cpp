/*
 * Draws the icons at a requested size and the drag cursors at a fixed 32 x 32. drawIcon and
 * drawCursor check the number first, then make a transparent image, switch on antialiasing and
 * hand the painter to a helper for the picture. The icon helpers derive their coordinates from
 * size, so one routine serves all sizes, while the cursors use fixed pixel positions. An unknown
 * number, or an icon size of zero or less, gives a null image.
 */
#include "resources/IconArt.h"

#include "resources/Painting.h"
#include "resources/ResourceIds.h"
#include "resources/SkinColors.h"
#include "resources/Symbols.h"
#include "resources/Vinyl.h"

#include <QPainterPath>

namespace res {

namespace {

// The crossfade presets as the curve panel draws them: x of the outgoing knee and end,
// x of the incoming start and knee, on a panel 140 wide with full volume at y 40 and
// silence at y 79.
struct PresetShape {
    // Equal knee and end values make a vertical step. The first preset, 69, 69, 73, 73, cuts the
    // outgoing song at 69 and brings the incoming one in at 73, with silence between.
    int outKnee, outEnd, inStart, inKnee;
};
constexpr PresetShape kPresets[6] = {
    { 69, 69, 73, 73 }, { 5, 69, 73, 135 }, { 104, 139, 2, 40 },
    { 38, 139, 1, 111 }, { 71, 71, 1, 135 }, { 5, 139, 73, 73 },
};

void iconBackground(QPainter& p, int size)
{
    const qreal radius = size / 6.0;
    paint::panelFace(p, QRectF(0.5, 0.5, size - 1, size - 1), radius, QColor(0x2a, 0x2d, 0x34),
                     QColor(0x10, 0x11, 0x14), QColor(0x48, 0x4c, 0x56), Qt::black);
}

// Maps the curve panel onto the icon: x 0 to 140 and y 40 to 79 fill the area inside the margins.
// At size 32 that area starts at 4, 6 and is 24 x 20, so panel point 70, 79 lands on 16, 26. The
// incoming red line is drawn second and covers the blue one where they cross.
void presetIcon(QPainter& p, int size, const PresetShape& s)
{
    iconBackground(p, size);
    const qreal m = size / 8.0;
    const QRectF area(m, m * 1.5, size - 2 * m, size - 3 * m);
    auto at = [&](qreal x, qreal y) {
        return QPointF(area.left() + x / 140.0 * area.width(), area.top() + (y - 40) / 39.0 * area.height());
    };
    // The minimum of 1.2 takes effect below about 14 pixels; at size 32 the pen is about 2.7 wide.
    const qreal pen = qMax<qreal>(1.2, size / 12.0);
    p.setPen(QPen(QColor(0x3c, 0x78, 0xff), pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({ at(0, 40), at(s.outKnee, 40), at(s.outEnd, 79) }));
    p.setPen(QPen(QColor(0xff, 0x40, 0x38), pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({ at(s.inStart, 79), at(s.inKnee, 40), at(140, 40) }));
}

} // namespace

// Uses the painter as it comes, so the caller chooses antialiasing, as drawIcon does. Pen and
// brush are left changed.
void paintAppIcon(QPainter& p, int size)
{
    iconBackground(p, size);
    const QPointF c(size / 2.0, size / 2.0);
    paint::vinyl(p, c, size * 0.42);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The added half pixel keeps the centre hole visible on small icons: its radius is 1 at size
    // 16 and 1.5 at size 32.
    p.drawEllipse(c, size / 32.0 + 0.5, size / 32.0 + 0.5);
}

namespace {

// Coordinates are on a 16-unit grid scaled by s: at size 32 s is 2, and the tray's base runs from
// x 4 to 28.
void saveIcon(QPainter& p, int size)
{
    // A record dropping into a tray: "write it down".
    const qreal s = size / 16.0;
    p.setPen(Qt::NoPen);
    p.setBrush(skin::text());
    p.drawRect(QRectF(2 * s, 12 * s, 12 * s, 2.5 * s));
    p.drawRect(QRectF(2 * s, 9 * s, 2 * s, 4 * s));
    p.drawRect(QRectF(12 * s, 9 * s, 2 * s, 4 * s));
    p.setBrush(skin::accent());
    p.drawRect(QRectF(6.8 * s, 1 * s, 2.4 * s, 6 * s));
    p.drawPolygon(QPolygonF({ { 4 * s, 6.5 * s }, { 12 * s, 6.5 * s }, { 8 * s, 11 * s } }));
}

// The first point, 1, 1, is the tip and must agree with kCursorHotSpot in IconArt.h, or drops
// would land beside the point shown.
void arrow(QPainter& p)
{
    const QPolygonF shape({ { 1, 1 }, { 1, 18 }, { 5.5, 14 }, { 8.5, 21 }, { 11, 20 }, { 8, 13 }, { 14, 13 } });
    p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::white);
    p.drawPolygon(shape);
}

} // namespace

QImage drawIcon(int id, int size)
{
    const bool preset = id >= kPresetIconFirst && id <= kPresetIconLast;
    if (!preset && id != kAppIcon && id != kSmallMenuIcon && id != kSaveIcon)
        return {};
    if (size <= 0)
        return {};
    QImage img = paint::transparent(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (preset)
        presetIcon(p, size, kPresets[id - kPresetIconFirst]);
    else if (id == kSmallMenuIcon)
        presetIcon(p, size, kPresets[3]);
    else if (id == kAppIcon)
        paintAppIcon(p, size);
    else
        saveIcon(p, size);
    return img;
}

QImage drawCursor(int id)
{
    if (id != kDragDrop && id != kDragNoDrop)
        return {};
    QImage img = paint::transparent(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    arrow(p);
    // A song being carried: a small record under the arrow.
    p.save();
    // The save and restore around this call keep any painter changes made by the record from
    // reaching the badge drawn next.
    paint::vinyl(p, QPointF(14, 24), 6.5);
    p.restore();
    if (id == kDragDrop) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(skin::accent());
        p.drawEllipse(QPointF(24, 22), 6.5, 6.5);
        p.setPen(QPen(Qt::black, 2.2));
        p.drawLine(QPointF(20.5, 22), QPointF(27.5, 22));
        p.drawLine(QPointF(24, 18.5), QPointF(24, 25.5));
    } else {
        // The ring and slash are drawn twice, black at 4.4 and then red at 2.4, which leaves a
        // black rim one pixel wide on each side so the sign shows on any background.
        p.setPen(QPen(Qt::black, 4.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(24, 22), 5.5, 5.5);
        p.drawLine(QPointF(20.2, 25.8), QPointF(27.8, 18.2));
        p.setPen(QPen(QColor(0xe8, 0x2a, 0x22), 2.4));
        p.drawEllipse(QPointF(24, 22), 5.5, 5.5);
        p.drawLine(QPointF(20.2, 25.8), QPointF(27.8, 18.2));
    }
    return img;
}

} // namespace res
