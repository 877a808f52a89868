/*
 * Shows a masked picture as a window and lets the left button drag it. Create loads both bitmaps,
 * sizes the window and cuts its outline; the mouse handlers share m_bDragging and m_dragOffset
 * when the window system does not do the move.
 */
#include "controls/CShapedSplash.h"

#include "controls/ShapeAndText.h"
#include "resources/Resources.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

CShapedSplash::CShapedSplash(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CShapedSplash::Create(const QString& title, const QRect& rect, int shapeBitmapId, int backgroundBitmapId)
{
    const QImage shape = res::bitmap(shapeBitmapId);
    m_background = res::bitmap(backgroundBitmapId);
    m_nBackgroundId = backgroundBitmapId;
    if (shape.isNull() || m_background.isNull())
        return false;
    setWindowTitle(title);
    setGeometry(rect);
    // The mask is built for size(), so the geometry has to be set first.
    setMask(shapeFromMask(shape, size()));
    return true;
}

void CShapedSplash::CenterWindow()
{
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void CShapedSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_background);
}

void CShapedSplash::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Let the window system move it as it moves a window by its caption; where it
    // cannot (offscreen, some compositors), follow the mouse ourselves.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // Reached only when no system move started. A press at (300, 200) on a window at (250, 180)
    // stores (50, 20); a move to (310, 205) then puts the window at (260, 185).
    m_bDragging = true;
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CShapedSplash::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void CShapedSplash::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
}
