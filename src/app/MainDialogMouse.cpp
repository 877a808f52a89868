// The window's own mouse: a press on a transport bitmap and its release, the drag strip
// along the top that moves the window, and the song drags (MainDialogDragDrop.cpp).
//
// No press grabs the mouse: Qt gives the release to this window wherever the mouse is by
// then.  A press that opens a box (Play on a missing song, no sound card) ends there: the
// window is blocked, its release never comes, and the bitmaps go back up as after a
// release outside them (PressCapture).

#include "app/MainDialog.h"

#include "app/BitmapStatics.h"
#include "controls/PressCapture.h"

#include <QMouseEvent>
#include <QWindow>

void CMainDialog::SetUpPress()
{
    m_pPress = new PressCapture(*this, [this] {
        if (std::exchange(m_bDragging, false))
            return;
        OnTransportRelease(QPoint(-1, -1));
    });
}

void CMainDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (CTransportBitmap* bitmap = transportBitmapAt(event->position().toPoint())) {
            m_pPress->Begin();
            OnTransportPress(bitmap);
            return;
        }
        if (StartHeadphoneDrag(event->position().toPoint()))
            return;
        if (event->position().y() < kDragStripHeight) {
            // The window manager's own move works everywhere, Wayland included, and
            // keeps the window on the screen.
            if (windowHandle() && windowHandle()->startSystemMove())
                return;
            m_bDragging = true;
            m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
            m_pPress->Begin();
            return;
        }
    }
    QDialog::mousePressEvent(event);
}

void CMainDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (FollowSongDrag(event->position().toPoint()))
        return;
    if (m_bDragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CMainDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && FinishSongDrag(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton && m_pPress->IsHeld()) {
        m_pPress->End();
        if (!std::exchange(m_bDragging, false))
            OnTransportRelease(event->position().toPoint());
        return;
    }
    QDialog::mouseReleaseEvent(event);
}
