#include "controls/WindowMover.h"

#include <QWidget>
#include <QWindow>

#include <utility>

bool WindowMover::Start(const QPoint& globalPos)
{
    m_bFollowing = false;
    if (QWindow* handle = m_window.windowHandle()) {
        // A frameless dialog placed over its parent may leave its native window believing
        // it stands at 0,0 (seen on X11): the window manager's move would then start from
        // there and throw the dialog that far across the screen.  Tell it where it is.
        const QPoint corner = m_window.frameGeometry().topLeft();
        if (handle->framePosition() != corner)
            handle->setFramePosition(corner);
        if (handle->startSystemMove())
            return false;
    }
    m_bFollowing = true;
    m_offset = globalPos - m_window.frameGeometry().topLeft();
    return true;
}

bool WindowMover::Follow(const QPoint& globalPos, Qt::MouseButtons buttons)
{
    if (!m_bFollowing || !(buttons & Qt::LeftButton))
        return false;
    m_window.move(globalPos - m_offset);
    return true;
}

bool WindowMover::End()
{
    return std::exchange(m_bFollowing, false);
}
