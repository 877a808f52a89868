#pragma once
// Keys the main window takes before any of its controls sees them, whichever control has
// the focus: F1 (the manual), F2 (the shortcuts list), F3 (the plug-in dialog), the Ctrl
// shortcuts, and Enter and Escape, which never close the window nor press a button.
//
// shortcutFor is the table; KeyboardHook watches every key press of the program and
// hands the window's shortcuts to the window, which knows which panel acts on each.
//
// User-interface thread only.

#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

enum class Shortcut {
    Help,          // F1
    ShortcutsList, // F2
    PluginDialog,  // F3, whatever else is held
    Play,          // Ctrl+Z
    Find,          // Ctrl+F
    Configure,     // Ctrl+S
    Record,        // Ctrl+R: starts or stops the recording
    Pause,         // Ctrl+C
    Equalizer,     // Ctrl+E
    Stop,          // Ctrl+X
    PitchFaster,   // Ctrl+Page Up: the pitch slider's top is faster
    PitchSlower,   // Ctrl+Page Down
    Mix,           // Ctrl+Space
    PanLeft,       // Ctrl+Left
    PanRight,      // Ctrl+Right
    WaveUp,        // Ctrl+Up
    WaveDown,      // Ctrl+Down
    MasterUp,      // Ctrl and the keypad's +
    MasterDown,    // Ctrl and the keypad's -
};

// The shortcut a key press makes, if any.
std::optional<Shortcut> shortcutFor(const QKeyEvent& key);

class KeyboardHook final : public QObject {
public:
    // window: only keys for it or one of its controls count (a dialog of its own has its
    // keys).  act: runs a shortcut; the key goes no further.
    KeyboardHook(QWidget& window, std::function<void(Shortcut)> act);
    ~KeyboardHook() override;

    // A press and a release of the left button at a point of the window's client area,
    // posted, so they take the mouse's own path once the key has been handled.  The
    // release lets go of the mouse again (a press alone would leave the window holding it).
    static void PostClick(QWidget& window, const QPoint& clientPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    std::function<void(Shortcut)> m_act;
};
