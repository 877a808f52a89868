#pragma once
// Moving a window by pressing on a face of its own (a frameless dialog, the main window's
// strip along its top) and dragging.
//
// The window manager moves the window where it can: it keeps the window on a screen, and
// on Wayland it is the only way, since a client cannot place its own window there.  Where
// it cannot (no window manager, the offscreen platform) the window follows the mouse
// itself, its press point staying under the cursor.
//
// User-interface thread.

#include <QPoint>
#include <Qt>

class QWidget;

class WindowMover {
public:
    explicit WindowMover(QWidget& window)
        : m_window(window)
    {
    }

    // The left button went down at globalPos on the face.  True when the window follows
    // the mouse itself until End; false when the window manager took the move (no
    // release comes to the window then).
    bool Start(const QPoint& globalPos);
    // A mouse move: true when it moved the window.
    bool Follow(const QPoint& globalPos, Qt::MouseButtons buttons);
    // The release, or the press lost: true when the window was following the mouse.
    bool End();
    bool IsFollowing() const { return m_bFollowing; }

private:
    QWidget& m_window;
    bool m_bFollowing = false;
    QPoint m_offset; // the press point from the window's frame corner
};
