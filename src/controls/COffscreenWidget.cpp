/*
 * Render starts from a black image of the widget's size, lets the subclass's Compose paint over
 * it, and paintEvent copies the result to the widget.
 */
#include "controls/COffscreenWidget.h"

#include <QPainter>

COffscreenWidget::COffscreenWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage COffscreenWidget::Render() const
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    Compose(p);
    return image;
}

void COffscreenWidget::paintEvent(QPaintEvent*)
{
    const QImage image = Render();
    QPainter p(this);
    p.drawImage(0, 0, image);
}
