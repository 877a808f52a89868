#include "app/KeyboardHook.h"

#include "controls/CSplitBar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

std::optional<Shortcut> shortcutFor(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_F1:
        return Shortcut::Help;
    case Qt::Key_F2:
        return Shortcut::ShortcutsList;
    case Qt::Key_F3:
        return Shortcut::PluginDialog;
    default:
        break;
    }
    if (!(key.modifiers() & Qt::ControlModifier))
        return std::nullopt;
    const bool keypad = key.modifiers() & Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_Z:
        return Shortcut::Play;
    case Qt::Key_F:
        return Shortcut::Find;
    case Qt::Key_S:
        return Shortcut::Configure;
    case Qt::Key_R:
        return Shortcut::Record;
    case Qt::Key_C:
        return Shortcut::Pause;
    case Qt::Key_E:
        return Shortcut::Equalizer;
    case Qt::Key_X:
        return Shortcut::Stop;
    case Qt::Key_PageUp:
        return Shortcut::PitchFaster;
    case Qt::Key_PageDown:
        return Shortcut::PitchSlower;
    case Qt::Key_Space:
        return Shortcut::Mix;
    case Qt::Key_Left:
        return Shortcut::PanLeft;
    case Qt::Key_Right:
        return Shortcut::PanRight;
    case Qt::Key_Up:
        return Shortcut::WaveUp;
    case Qt::Key_Down:
        return Shortcut::WaveDown;
    case Qt::Key_Plus:
        return keypad ? std::optional(Shortcut::MasterUp) : std::nullopt;
    case Qt::Key_Minus:
        return keypad ? std::optional(Shortcut::MasterDown) : std::nullopt;
    default:
        return std::nullopt;
    }
}

KeyboardHook::KeyboardHook(QWidget& window, std::function<void(Shortcut)> act)
    : m_window(window)
    , m_act(std::move(act))
{
    // Every event of the program passes here first; only key presses are looked at.
    qApp->installEventFilter(this);
}

KeyboardHook::~KeyboardHook()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyboardHook::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    if (target != &m_window && !m_window.isAncestorOf(target))
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape) {
        // The lists queue songs on Enter and a dragged bar goes back on Escape; nothing
        // else has them, and the window itself (whose default button Enter would press)
        // never does.
        const bool ownUse = target != &m_window
            && (qobject_cast<QAbstractItemView*>(target) || qobject_cast<CSplitBar*>(target));
        return !ownUse;
    }
    // A shortcut is taken here, so it acts once (an untaken key passes here again for
    // each parent control).
    const std::optional<Shortcut> shortcut = shortcutFor(key);
    if (!shortcut)
        return false;
    m_act(*shortcut);
    return true;
}

void KeyboardHook::PostClick(QWidget& window, const QPoint& clientPos)
{
    const QPoint global = window.mapToGlobal(clientPos);
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QCoreApplication::postEvent(&window,
                                    new QMouseEvent(type, clientPos, global, Qt::LeftButton, held, Qt::NoModifier));
    }
}
