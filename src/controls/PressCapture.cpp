#include "controls/PressCapture.h"

#include <QEvent>

#include <utility>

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

void PressCapture::Begin(Grab grab)
{
    End();
    m_bHeld = true;
    m_window = m_owner.window();
    m_owner.installEventFilter(this);
    if (m_window && m_window != &m_owner)
        m_window->installEventFilter(this);
    m_grab = grab;
    if (grab != Grab::None)
        m_owner.grabMouse();
    if (grab == Grab::MouseAndKeyboard)
        m_owner.grabKeyboard();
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
    // A box may have taken the grab already (releaseInputGrabs): letting go again is harmless.
    const Grab grab = std::exchange(m_grab, Grab::None);
    if (grab == Grab::MouseAndKeyboard)
        m_owner.releaseKeyboard();
    if (grab != Grab::None)
        m_owner.releaseMouse();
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
