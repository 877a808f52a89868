#pragma once
// One press of a skinned control, from the button going down to its release.
//
// Qt hands the release to the widget that took the press, wherever the mouse is by then,
// so a press needs no grab of its own to see it; a grab is only for a control that must
// also have the keyboard (Escape ends a splitter drag).  What a press must survive is a
// modal box or dialog opened while the button is down: Play on a missing song asks from
// the press.  The window is blocked from that moment, the release goes nowhere, and a
// grab still held would take every click meant for the box, which then answers only the
// keyboard.
//
// So a press ends as soon as its window is blocked or hidden: the grab, if any, is let
// go before the box takes input, and onLost tells the owner, which puts its pictures
// back up without acting (as for a release outside the control).  A drag that holds the
// mouse (a song dragged between lists, a splitter bar) ends the same way: a box that
// opens mid-drag takes the grab away (releaseInputGrabs), and the drag must not go on
// as if it still had it.
//
// User-interface thread only.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class PressCapture final : public QObject {
public:
    // owner: the control (or window) the press belongs to; it outlives this object.
    explicit PressCapture(QWidget& owner, std::function<void()> onLost = {});
    ~PressCapture() override;

    enum class Grab {
        None,             // the press's own hold on the mouse is enough
        Mouse,            // the owner takes the mouse (a drag followed over other widgets)
        MouseAndKeyboard, // and the keyboard (Escape ends a splitter drag)
    };
    // The press, or the start of a drag.
    void Begin(Grab grab = Grab::None);
    // The release, or the owner ending the press itself: lets go; onLost does not run.
    void End();
    bool IsHeld() const { return m_bHeld; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Lose();

    QWidget& m_owner;
    std::function<void()> m_onLost;
    QPointer<QWidget> m_window; // the owner's top-level window, watched while held
    bool m_bHeld = false;
    Grab m_grab = Grab::None;
};

// Lets go of any mouse or keyboard grab of this program.  A modal box calls it before it
// shows, so that no box opens while a grab is held, whoever took it.
void releaseInputGrabs();
