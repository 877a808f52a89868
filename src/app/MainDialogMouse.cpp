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

void CMainDialog::SetUpPress()
{
    m_pPress = new PressCapture(*this, [this] {
        if (m_mover.End())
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
            if (m_mover.Start(event->globalPosition().toPoint()))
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
    if (m_mover.Follow(event->globalPosition().toPoint(), event->buttons()))
        return;
    QDialog::mouseMoveEvent(event);
}

void CMainDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && FinishSongDrag(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton && m_pPress->IsHeld()) {
        m_pPress->End();
        if (!m_mover.End())
            OnTransportRelease(event->position().toPoint());
        return;
    }
    QDialog::mouseReleaseEvent(event);
}
