#include "controls/PressCapture.h"

#include <QEvent>

PressCapture::PressCapture(QWidget& owner, std::function<void()> onLost)
    : QObject(&owner)
    , m_owner(owner)
    , m_onLost(std::move(onLost))
{
}

PressCapture::~PressCapture()
{
    End();
}

void PressCapture::Begin(bool grabInput)
{
    End();
    m_bHeld = true;
    m_window = m_owner.window();
    m_owner.installEventFilter(this);
    if (m_window && m_window != &m_owner)
        m_window->installEventFilter(this);
    if (grabInput) {
        m_owner.grabMouse();
        m_owner.grabKeyboard();
        m_bGrabbed = true;
    }
}

void PressCapture::End()
{
    if (!m_bHeld)
        return;
    m_bHeld = false;
    m_owner.removeEventFilter(this);
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = nullptr;
    if (m_bGrabbed) {
        m_bGrabbed = false;
        m_owner.releaseKeyboard();
        m_owner.releaseMouse();
    }
}

void PressCapture::Lose()
{
    End();
    if (m_onLost)
        m_onLost();
}

bool PressCapture::eventFilter(QObject* watched, QEvent* event)
{
    // Not on a change of the active window: focus may come and go during a press (the
    // window manager activating the window pressed), and the release still comes.
    if (m_bHeld && (event->type() == QEvent::WindowBlocked || event->type() == QEvent::Hide))
        Lose();
    return QObject::eventFilter(watched, event);
}

void releaseInputGrabs()
{
    if (QWidget* mouse = QWidget::mouseGrabber())
        mouse->releaseMouse();
    if (QWidget* keyboard = QWidget::keyboardGrabber())
        keyboard->releaseKeyboard();
}
