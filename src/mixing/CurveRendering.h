#pragma once
// Drawing the crossfade curves into the curve image.
//
// The automatic mix reads the image back pixel by pixel, so the drawing is aliased and
// the colours are exact: a 3-pixel line at y = 40 covers rows 39 to 41, one ending at
// y = 79 covers rows 78 to 80 in each of its columns.  Red is drawn after blue, so where
// the curves cross red covers blue.

#include "mixing/CrossfadeCurves.h"

#include <QImage>
#include <QSize>

#include <optional>

namespace crossfade {

inline constexpr QRgb kOutgoingColour = 0xff0000ff; // blue, the song that is playing
inline constexpr QRgb kIncomingColour = 0xffff0000; // red, the next song
inline constexpr QRgb kBackground = 0xff000000;
inline constexpr QRgb kProgressColour = 0xffffffff; // never taken for a curve
inline constexpr int kCurveWidth = 3;
// The progress line runs from (x, 0) to (x, 80), for x up to 140.
inline constexpr int kProgressBottom = 80;
inline constexpr int kProgressEnd = 141;

// The smallest image that holds both curves and the progress line.
inline constexpr QSize kMinimumImageSize { 142, 82 };

} // namespace crossfade

enum class CurveColour { None, Outgoing, Incoming };

// Fills image black, draws the progress line at column *progress (when below 141) and
// then both curves.
void renderCrossfade(QImage& image, const CrossfadeCurves& curves, std::optional<int> progress = std::nullopt);

// The curve colour of one pixel; None for any other colour and outside the image.
CurveColour curveColourAt(const QImage& image, int x, int y);

// A size x size picture of a curve shape (the preset menu's icons): the same curves,
// scaled, antialiased and 2 pixels wide on black.  Never read back by the mix.
QImage curveIcon(const CrossfadeCurves& curves, int size);
