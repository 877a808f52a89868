#pragma once
// The colours of the Spinhall skin: deep charcoal panels, one amber accent for lit
// states, light text.  Shared by the artwork, the controls and the application palette
// so that a control drawn by hand matches the widgets Qt draws.

#include <QColor>

namespace skin {

inline QColor panel() { return QColor(0x1d, 0x1f, 0x24); }       // button face, dialog backgrounds
inline QColor window() { return QColor(0x14, 0x15, 0x19); }      // main window behind the panels
inline QColor base() { return QColor(0x0c, 0x0d, 0x10); }        // list views, edit fields
inline QColor alternateBase() { return QColor(0x16, 0x18, 0x1c); }
inline QColor text() { return QColor(0xe4, 0xe6, 0xea); }
inline QColor dimText() { return QColor(0x80, 0x84, 0x8c); }
inline QColor accent() { return QColor(0xff, 0xb0, 0x20); }      // amber: lit, selected, played
inline QColor accentDark() { return QColor(0x8a, 0x5a, 0x08); }
inline QColor light() { return QColor(0x3a, 0x3e, 0x46); }       // 3D frame, lit edge
inline QColor midlight() { return QColor(0x2c, 0x2f, 0x36); }
inline QColor dark() { return QColor(0x0a, 0x0b, 0x0d); }        // 3D frame, dark edge
inline QColor shadow() { return QColor(0x00, 0x00, 0x00); }

// The waveform overview in the position sliders: the RMS body in the accent with its
// peaks around it in a deeper amber; the part already played dimmed to the dark ambers.
inline QColor waveRms() { return accent(); }
inline QColor wavePeak() { return QColor(0xa8, 0x70, 0x14); }
inline QColor wavePlayedRms() { return QColor(0x6a, 0x4c, 0x1c); }
inline QColor wavePlayedPeak() { return QColor(0x40, 0x30, 0x16); }
// Marks over it: the song's cue point, and the loop's start and end in the loop lamps' green.
inline QColor cueMark() { return QColor(0x48, 0xb8, 0xff); }
inline QColor loopMark() { return QColor(0x30, 0xd8, 0x50); }

} // namespace skin
