#pragma once
// Moving a window by pressing on a face of its own (a frameless dialog, the main window's
// strip along its top) and dragging.
//
// The move starts once the mouse has gone the platform's drag distance with the button
// held, never on the press itself: a click on the face moves nothing.  (A window manager
// asked to move the window on the press of a quick click may see the release before it
// takes the pointer, and then carries the window with the mouse until the next click.)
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

    // The left button went down at globalPos on the face: the mover has the press until
    // End, or until the window manager takes the move (IsActive turns false then, and no
    // release comes to the window).
    void Start(const QPoint& globalPos);
    // A mouse move: true when the mover took it (the press is the mover's).
    bool Follow(const QPoint& globalPos, Qt::MouseButtons buttons);
    // The release, or the press lost: true when the press was the mover's.
    bool End();
    // Between Start and End, unless the window manager took the move.
    bool IsActive() const { return m_state != State::Idle; }

private:
    enum class State { Idle, Pressed, Following };

    QWidget& m_window;
    State m_state = State::Idle;
    QPoint m_pressPos; // global
    QPoint m_offset;   // the press point from the window's frame corner
};
