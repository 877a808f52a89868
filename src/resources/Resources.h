#pragma once
// The program's artwork, drawn by our own code: every picture is made on request from
// its number (ResourceIds.h) or, for the caption buttons, from its name.
//
// Images come back as QImage (usable without a display).  icon() and cursor() make
// QIcon/QCursor and need a running QGuiApplication.  Nothing is cached: callers keep
// what they use often (a display keeps its glyph strip).

#include "resources/ResourceIds.h"

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

namespace res {

enum class ButtonFace { Up, Down };

// A bitmap by number; a null image for a number that names no bitmap.
QImage bitmap(int id);
// Every bitmap number that bitmap() knows.
QList<int> bitmapIds();

// A caption button's picture: the stem is the button's caption (letter case ignored,
// "Bpm" finds "BPM"), Up the normal and Down the pressed picture.  Null for an unknown
// stem.
QImage buttonImage(const QString& stem, ButtonFace face);
// The same by full resource name, "HPLAYU" / "hplayd".
QImage namedBitmap(const QString& name);
// Every caption stem that buttonImage() knows.
QStringList buttonStems();

// An icon drawn at size x size pixels; null for an unknown number.
QImage iconImage(int id, int size);
QList<int> iconIds();
QIcon icon(int id);

// A drag cursor (32 x 32, hot spot at the arrow tip 1,1); cursorImage is null and
// cursor() the plain arrow for an unknown number.
QImage cursorImage(int id);
QCursor cursor(int id);
QList<int> cursorIds();

// The search animation (resource kSearchAnimation): its frames and frame time.
QList<QImage> searchAnimationFrames();
constexpr int kSearchAnimationFrameMs = 70;

} // namespace res
