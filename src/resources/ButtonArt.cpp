/*
 * Paints the caption buttons, the transport buttons and the loop lamps with QPainter, each into a
 * new transparent image. captionButton and transportButton look their picture up in a table, then
 * draw in layers: the shared face, a halo if the button is down, the symbol, and for captions the
 * label last. The face state picks the colour through symbolColour, so symbol and label of one
 * button match. Lamps share none of this and are a single shaded circle. Nothing is cached, so
 * each successful call paints afresh, and an unknown stem or number gives a null image.
 */
#include "resources/ButtonArt.h"

#include "resources/Painting.h"
#include "resources/SkinColors.h"
#include "resources/Symbols.h"

#include <QRadialGradient>

namespace res {

namespace {

using paint::Symbol;

// One caption button: the stem it is found by, its size in pixels and what is drawn on it. A row
// may have a label, a symbol or both, and drawCaption lays out each case differently. The symbol
// is read only when hasSymbol is true; the Play in the text-only rows is just a filler.
struct CaptionArt {
    const char* stem;
    int width;
    int height;
    const char* label;  // drawn text, or nullptr
    bool hasSymbol;
    Symbol symbol;
};

// Sizes: the library's column buttons and the BPM dialog's OK/Reset are 49 x 26, the
// tap button 33 x 26, the headphone, loop, record and tool buttons 35 x 34.
const CaptionArt kCaptions[] = {
    { "ALBUM", 49, 26, "Album", false, Symbol::Play },
    { "ARTIST", 49, 26, "Artist", false, Symbol::Play },
    { "BPM", 49, 26, "BPM", false, Symbol::Play },
    { "GENRE", 49, 26, "Genre", false, Symbol::Play },
    { "SONG", 49, 26, "Song", false, Symbol::Play },
    { "OK", 49, 26, "OK", false, Symbol::Play },
    { "RESET", 49, 26, "Reset", false, Symbol::Play },
    { "BC", 33, 26, nullptr, true, Symbol::Metronome },
    { "CLEAR", 35, 34, "CLR", true, Symbol::Cross },
    { "CONFIGURE", 35, 34, "SETUP", true, Symbol::Gear },
    { "DSP_EFFECT", 35, 34, "DSP", true, Symbol::Waves },
    { "ENDLOOP", 35, 34, "OUT", true, Symbol::LoopOut },
    { "FIND", 35, 34, "FIND", true, Symbol::Magnifier },
    { "HPAUSE", 35, 34, nullptr, true, Symbol::Pause },
    { "HPLAY", 35, 34, nullptr, true, Symbol::Play },
    { "HRESET", 35, 34, nullptr, true, Symbol::Rewind },
    { "HSTOP", 35, 34, nullptr, true, Symbol::Stop },
    { "RECORD", 35, 34, "REC", true, Symbol::Record },
    { "START", 35, 34, "CUE", true, Symbol::Cue },
    { "STARTLOOP", 35, 34, "IN", true, Symbol::LoopIn },
};

// The face shared by every button: raised and grey when up, sunk and dark when down.
void buttonFace(QPainter& p, const QRect& r, ButtonFace face)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it stays crisp under
    // antialiasing and is not clipped at the image border.
    const QRectF body = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    if (face == ButtonFace::Up)
        paint::panelFace(p, body, 3, QColor(0x45, 0x49, 0x52), QColor(0x23, 0x25, 0x2b), QColor(0x6a, 0x6f, 0x7a),
                         skin::dark());
    else
        paint::panelFace(p, body, 3, QColor(0x10, 0x11, 0x14), QColor(0x24, 0x26, 0x2c), QColor(0x10, 0x11, 0x14),
                         Qt::black);
}

QColor symbolColour(ButtonFace face) { return face == ButtonFace::Up ? skin::text() : skin::accent(); }

// A soft amber halo behind a lit symbol.
void glow(QPainter& p, const QRectF& box)
{
    // For a 16-pixel symbol the radius is 12, which is also the distance from the centre to the
    // sides of the rectangle widened by 4, so the halo fades out there without a visible edge.
    QRadialGradient g(box.center(), box.width() * 0.75);
    QColor c = skin::accent();
    c.setAlpha(70);
    g.setColorAt(0, c);
    c.setAlpha(0);
    g.setColorAt(1, c);
    p.fillRect(box.adjusted(-4, -4, 4, 4), g);
}

// Draws one table row. A down button moves its symbol and label one pixel right and down, so they
// appear pressed in along with the darker face.
QImage drawCaption(const CaptionArt& art, ButtonFace face)
{
    QImage img = paint::transparent(art.width, art.height);
    QPainter p(&img);
    buttonFace(p, img.rect(), face);
    const QPointF shift = face == ButtonFace::Down ? QPointF(1, 1) : QPointF(0, 0);
    const QColor colour = symbolColour(face);
    QRectF symbolBox;
    QRectF textBox = QRectF(img.rect()).translated(shift);
    if (art.hasSymbol) {
        const bool withLabel = art.label != nullptr;
        // With a label the symbol is 16 square at y 3 to 19, leaving the strip from y 21 to 33 for
        // the text. Without one it takes the shorter side less 12: on a 35 x 34 button that is 22,
        // placed at 6.5, 6.
        const qreal side = withLabel ? 16 : qMin(art.width, art.height) - 12;
        symbolBox = QRectF((art.width - side) / 2, withLabel ? 3 : (art.height - side) / 2, side, side).translated(shift);
        textBox = QRectF(0, 21, art.width, 12).translated(shift);
        if (face == ButtonFace::Down)
            glow(p, symbolBox);
        paint::drawSymbol(p, art.symbol, symbolBox, colour);
    }
    if (art.label) {
        p.setFont(paint::skinFont(art.hasSymbol ? 9 : 11));
        p.setPen(colour);
        p.drawText(textBox, Qt::AlignCenter, QString::fromLatin1(art.label));
    }
    return img;
}

// A transport button: the number of its up picture and the symbol on it. The down picture has no
// entry, because its number is taken to be up + 1.
struct TransportArt {
    int up;
    Symbol symbol;
};

const TransportArt kTransport[] = {
    { kPlayUp, Symbol::Play },
    { kStopUp, Symbol::Stop },
    { kPauseUp, Symbol::Pause },
    { kSkipUp, Symbol::Skip },
    { kEqualizerUp, Symbol::Equalizer },
    { kRefreshUp, Symbol::Refresh },
};

} // namespace

// The match is exact and case-sensitive, so the stem must already be in upper case.
QImage captionButton(const QString& upperStem, ButtonFace face)
{
    for (const CaptionArt& art : kCaptions)
        if (upperStem == QLatin1String(art.stem))
            return drawCaption(art, face);
    return {};
}

// Reads the same table that captionButton searches, so a row added there is listed here too, in
// table order.
QStringList captionStems()
{
    QStringList stems;
    for (const CaptionArt& art : kCaptions)
        stems << QString::fromLatin1(art.stem);
    return stems;
}

QImage transportButton(int id)
{
    for (const TransportArt& art : kTransport) {
        // Either number of a pair selects the row: 201 and 202 both find kStopUp, and 202 then
        // gives the down face. Up and down numbers must therefore stay adjacent in ResourceIds.h.
        if (id != art.up && id != art.up + 1)
            continue;
        const ButtonFace face = id == art.up ? ButtonFace::Up : ButtonFace::Down;
        // A side of 0 stands for the usual 35 x 34 picture, whose symbol box is 21 x 20 after the
        // margins of 7. The 26 x 26 refresh picture uses margins of 4 instead, giving 18 x 18.
        const int side = art.up == kRefreshUp ? 26 : 0;
        QImage img = side ? paint::transparent(26, 26) : paint::transparent(35, 34);
        QPainter p(&img);
        buttonFace(p, img.rect(), face);
        const QRectF box = QRectF(img.rect()).adjusted(7, 7, -7, -7).translated(face == ButtonFace::Down ? 1 : 0,
                                                                               face == ButtonFace::Down ? 1 : 0);
        const QRectF symbolBox = side ? QRectF(img.rect()).adjusted(4, 4, -4, -4) : box;
        if (face == ButtonFace::Down)
            glow(p, symbolBox);
        paint::drawSymbol(p, art.symbol, symbolBox, symbolColour(face));
        return img;
    }
    return {};
}

QImage lamp(int id)
{
    QColor core;
    switch (id) {
    case kLampRedDark: core = QColor(0x5a, 0x0c, 0x0c); break;
    case kLampRedBright: core = QColor(0xff, 0x30, 0x28); break;
    case kLampGreenBright: core = QColor(0x30, 0xff, 0x50); break;
    case kLampGreenDark: core = QColor(0x0c, 0x4a, 0x16); break;
    default: return {};
    }
    QImage img = paint::transparent(11, 11);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    // The gradient's centre lies up and left of the circle's centre at 5.5, 5.5, so the bright
    // spot looks like light falling from the top left.
    QRadialGradient g(QPointF(4.2, 4.0), 6.5);
    g.setColorAt(0, core.lighter(160));
    g.setColorAt(0.45, core);
    g.setColorAt(1, core.darker(220));
    p.setBrush(g);
    p.drawEllipse(QRectF(0.5, 0.5, 10, 10));
    return img;
}

} // namespace res
