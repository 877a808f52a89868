#pragma once
// Where every control of the main window sits at the window's design size.
//
// The window opens at kDesignSize (client area) and cannot be made smaller; resizing and
// the two splitter bars move the controls from these places.  The top band (transport,
// displays, sliders, crossfade, volumes) keeps its place; the lists share the space
// below it; the effects and loops sit at the bottom left, the tag editor and the
// headphone player at the bottom right.
//
// The transport bitmaps sit where the keyboard's emulated clicks land: client point
// (176, 26) on Play, (213, 20) on Stop, (246, 18) on Pause and (320, 18) on Equalizer.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace mainlayout {

inline constexpr QSize kDesignSize { 1024, 720 };

// The emulated clicks of the keyboard shortcuts, in client coordinates.
inline constexpr QPoint kPlayClick { 176, 26 };
inline constexpr QPoint kStopClick { 213, 20 };
inline constexpr QPoint kPauseClick { 246, 18 };
inline constexpr QPoint kEqualizerClick { 320, 18 };

// The lower edge of the top band: everything above it keeps its place.
inline constexpr int kTopBandBottom = 154;

// The design rectangle of a control; a null rectangle for an id without a place (the
// hidden lists, the device list).
QRect designRect(int controlId);

// Every id with a design rectangle.
QList<int> placedIds();

} // namespace mainlayout
