#pragma once
// How a mouse drag moves the crossfade curves, as pure functions.
//
// A drag that begins above row 60 moves the knee (pushing the far point along), one that
// begins below row 60 moves the bottom point (pushing the knee along when the mouse
// passes it), and one that begins exactly on row 60 moves whichever the mouse's current
// height selects.  The limits of CrossfadeCurves.h hold after every step.

#include "mixing/CrossfadeCurves.h"

// Which curve the current drag moves.
enum class DragLine { Incoming = 0, Outgoing = 1, None = 2 };

struct GrabFlags {
    bool m_bGrabUpper = false; // the drag began above row 60
    bool m_bGrabLower = false; // the drag began below row 60
    bool operator==(const GrabFlags&) const = default;
};

// The flags of a press at row y (exactly row 60 sets neither).
GrabFlags grabFlagsForPress(int y);

// One step of a drag with the mouse at (x, y); x > 0.
void dragOutgoing(CrossfadeCurves& curves, int x, int y, GrabFlags grab);
void dragIncoming(CrossfadeCurves& curves, int x, int y, GrabFlags grab);
