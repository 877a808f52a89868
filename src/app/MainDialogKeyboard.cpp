// Keys the main window takes before any of its controls sees them, whichever control has
// the focus: F1 (the manual), F2 (the shortcuts list), F3 (the plug-in dialog), the Ctrl
// shortcuts, and Enter and Escape, which never close the window nor press a button.

#include "app/MainDialog.h"

#include "app/BitmapStatics.h"
#include "app/HelpManual.h"
#include "app/KeyboardShortcutsDialog.h"
#include "app/player/MainPlayer.h"
#include "controls/CBitmapButton.h"
#include "controls/CSplitBar.h"
#include "controls/ToolTipControls.h"
#include "settings/HardwareMixer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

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
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape) {
        // The lists queue songs on Enter and a dragged bar goes back on Escape; nothing
        // else has them, and the window itself (whose default button Enter would press)
        // never does.
        const bool ownUse = target != this
            && (qobject_cast<QAbstractItemView*>(target) || qobject_cast<CSplitBar*>(target));
        return !ownUse;
    }
    // F3 asks for the plug-in dialog whatever else is held; it is taken here, so the
    // dialog opens once (an untaken key passes here again for each parent control).
    switch (key.key()) {
    case Qt::Key_F1:
        OnHelp();
        return true;
    case Qt::Key_F2:
        OnKeyboardShortcuts();
        return true;
    case Qt::Key_F3:
        OnDspEffectKey();
        return true;
    default:
        break;
    }
    return OnShortcutKey(key);
}

void CMainDialog::OnHelp()
{
    OpenManual(QCoreApplication::applicationDirPath(), m_services.messages);
}

void CMainDialog::OnKeyboardShortcuts()
{
    KeyboardShortcutsDialog dialog(this);
    dialog.exec();
}

void CMainDialog::EmulateClick(int transportIndex)
{
    // A press and a release of the left button at the bitmap's centre, posted, so they
    // take the mouse's own path once this key has been handled.  The release lets go of
    // the mouse again (a press alone would leave the window holding it).
    const QPoint centre = transportBitmap(transportIndex)->geometry().center();
    const QPoint global = mapToGlobal(centre);
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QCoreApplication::postEvent(this, new QMouseEvent(type, centre, global, Qt::LeftButton, held, Qt::NoModifier));
    }
}

void CMainDialog::StepDeckSlider(QSlider* slider, int delta)
{
    // As a DJ moving it would: a greyed slider (no song yet) does not move.  The move
    // itself sets the deck, as the slider's own signal does for the mouse.
    if (!slider->isEnabled())
        return;
    slider->setFocus(Qt::ShortcutFocusReason);
    slider->setValue(slider->value() + delta);
}

bool CMainDialog::OnShortcutKey(const QKeyEvent& key)
{
    if (!(key.modifiers() & Qt::ControlModifier))
        return false;
    const bool keypad = key.modifiers() & Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_Z:
        EmulateClick(int(TransportButton::Play));
        return true;
    case Qt::Key_F:
        m_controls.find->click();
        return true;
    case Qt::Key_S:
        m_controls.configure->click();
        return true;
    case Qt::Key_C:
        EmulateClick(int(TransportButton::Pause));
        return true;
    case Qt::Key_E:
        EmulateClick(int(TransportButton::Equalizer));
        return true;
    case Qt::Key_X:
        EmulateClick(int(TransportButton::Stop));
        return true;
    // Pitch: the slider's top is faster.
    case Qt::Key_PageUp:
        StepDeckSlider(m_controls.pitch, -1);
        return true;
    case Qt::Key_PageDown:
        StepDeckSlider(m_controls.pitch, 1);
        return true;
    case Qt::Key_Space:
        if (!m_pPlayer->IsMixing() && m_pPlayer->m_bPlayLit && !m_pPlayer->PlayListEmpty())
            m_pPlayer->StartMix();
        return true;
    case Qt::Key_Left:
        StepDeckSlider(m_controls.pan, -1);
        return true;
    case Qt::Key_Right:
        StepDeckSlider(m_controls.pan, 1);
        return true;
    // Volume steps: the sliders are upside down, so a smaller position is louder.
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
