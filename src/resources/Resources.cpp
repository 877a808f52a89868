/*
 * Answers requests for artwork, by number or by caption name, by passing them to the drawing code
 * for that kind of picture. A null image means the request named nothing, and bitmap() and icon()
 * both steer by it. The id lists are written out separately from the lookups, so a new picture has
 * to be entered in both.
 */
#include "resources/Resources.h"

#include "resources/ButtonArt.h"
#include "resources/GlyphStrips.h"
#include "resources/IconArt.h"
#include "resources/SplashArt.h"

#include <QPixmap>

namespace res {

QImage bitmap(int id)
{
    switch (id) {
    case kSplashPicture: return splashPicture();
    case kSplashShape: return splashShape();
    case kMenuSide: return menuSideStrip();
    case kAbout: return aboutPicture();
    case kSmallGlyphs: return smallGlyphStrip();
    case kBigGlyphs: return bigGlyphStrip();
    case kTimeGlyphs: return timeGlyphStrip();
    default: break;
    }
    // The buttons are tried before the lamps, so transportButton() must give null for a lamp
    // number. Whatever lamp() returns, null included, is the final answer.
    if (QImage img = transportButton(id); !img.isNull())
        return img;
    return lamp(id);
}

QList<int> bitmapIds()
{
    QList<int> ids { kSplashPicture, kSplashShape, kMenuSide, kAbout, kSmallGlyphs, kBigGlyphs, kTimeGlyphs };
    // The range is inclusive and lists each number in it, so a number added in between must be one
    // that bitmap() can draw.
    for (int id = kPlayUp; id <= kEqualizerDown; ++id)
        ids << id;
    ids << kRefreshUp << kRefreshDown;
    for (int id = kLampRedDark; id <= kLampGreenDark; ++id)
        ids << id;
    return ids;
}

QImage buttonImage(const QString& stem, ButtonFace face) { return captionButton(stem.toUpper(), face); }

QImage namedBitmap(const QString& name)
{
    // "hplayd" becomes "HPLAYD", which splits into the stem "HPLAY" and D for the pressed face. A
    // single letter is refused because it would leave an empty stem.
    const QString upper = name.toUpper();
    if (upper.size() < 2)
        return {};
    const QChar last = upper.back();
    if (last != QLatin1Char('U') && last != QLatin1Char('D'))
        return {};
    return captionButton(upper.chopped(1), last == QLatin1Char('U') ? ButtonFace::Up : ButtonFace::Down);
}

QStringList buttonStems() { return captionStems(); }

QImage iconImage(int id, int size) { return drawIcon(id, size); }

QList<int> iconIds()
{
    QList<int> ids { kAppIcon, kSmallMenuIcon, kSaveIcon };
    for (int id = kPresetIconFirst; id <= kPresetIconLast; ++id)
        ids << id;
    return ids;
}

QIcon icon(int id)
{
    QIcon result;
    // Each size is drawn afresh instead of scaled from another. An unknown number gives an empty
    // icon, not a partly filled one.
    for (int size : { 16, 24, 32, 48, 64, 128, 256 }) {
        const QImage img = drawIcon(id, size);
        if (img.isNull())
            return {};
        result.addPixmap(QPixmap::fromImage(img));
    }
    return result;
}

QImage cursorImage(int id) { return drawCursor(id); }

QCursor cursor(int id)
{
    const QImage img = drawCursor(id);
    if (img.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(img), kCursorHotSpot.x(), kCursorHotSpot.y());
}

QList<int> cursorIds() { return { kDragNoDrop, kDragDrop }; }

} // namespace res
