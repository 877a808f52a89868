// Keys the main window takes before any of its controls sees them, whichever control has
// the focus: the Ctrl shortcuts.

#include "app/MainDialog.h"

#include "settings/HardwareMixer.h"

#include <QApplication>
#include <QKeyEvent>

void CMainDialog::InstallKeyboardHook()
{
    // Every event of the program passes here first; only key presses are looked at.
    qApp->installEventFilter(this);
}

bool CMainDialog::PreTranslateMessage(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // Keys for this window or one of its controls; a dialog of its own has its keys.
    auto* target = static_cast<QWidget*>(watched);
    if (target != this && !isAncestorOf(target))
        return false;
    return OnShortcutKey(*static_cast<QKeyEvent*>(event));
}

bool CMainDialog::OnShortcutKey(const QKeyEvent& key)
{
    if (!(key.modifiers() & Qt::ControlModifier))
        return false;
    const bool keypad = key.modifiers() & Qt::KeypadModifier;
    // Volume steps: the sliders are upside down, so a smaller position is louder.
    switch (key.key()) {
    case Qt::Key_Up:
        StepSlider(MixerControl::Wave, -mixervolume::kKeyStep);
        return true;
    case Qt::Key_Down:
        StepSlider(MixerControl::Wave, mixervolume::kKeyStep);
        return true;
    case Qt::Key_Plus:
        if (!keypad)
            return false;
        StepSlider(MixerControl::Master, -mixervolume::kKeyStep);
        return true;
    case Qt::Key_Minus:
        if (!keypad)
            return false;
        StepSlider(MixerControl::Master, mixervolume::kKeyStep);
        return true;
    default:
        return false;
    }
}
