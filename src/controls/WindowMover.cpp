#include "controls/WindowMover.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <utility>

void WindowMover::Start(const QPoint& globalPos)
{
    m_state = State::Pressed;
    m_pressPos = globalPos;
    m_offset = globalPos - m_window.frameGeometry().topLeft();
}

bool WindowMover::Follow(const QPoint& globalPos, Qt::MouseButtons buttons)
{
    if (m_state == State::Idle || !(buttons & Qt::LeftButton))
        return false;
    if (m_state == State::Pressed) {
        if ((globalPos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return true;
        if (QWindow* handle = m_window.windowHandle()) {
            // A frameless dialog placed over its parent may leave its native window
            // believing it stands at 0,0 (seen on X11): the window manager's move would
            // then start from there and throw the dialog that far across the screen.
            // Tell it where it is.
            const QPoint corner = m_window.frameGeometry().topLeft();
            if (handle->framePosition() != corner)
                handle->setFramePosition(corner);
            if (handle->startSystemMove()) {
                m_state = State::Idle;
                return true;
            }
        }
        m_state = State::Following;
    }
    m_window.move(globalPos - m_offset);
    return true;
}

bool WindowMover::End()
{
    return std::exchange(m_state, State::Idle) != State::Idle;
}
