#include "controls/CPositionSlider.h"

#include "controls/Frame3D.h"
#include "resources/SkinColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

CPositionSlider::CPositionSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPositionSlider::Refresh()
{
    update();
}

QRect CPositionSlider::ChannelRect() const
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    // A channel of fixed depth centred on the groove, as wide as the thumb can travel.
    const QRect thumb = ThumbRect();
    const int depth = 8;
    return QRect(groove.left(), height() / 2 - depth / 2, groove.width(), depth)
        .adjusted(thumb.width() / 2 - 2, 0, -(thumb.width() / 2 - 2), 0);
}

QRect CPositionSlider::ThumbRect() const
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
}

QImage CPositionSlider::Render() const
{
    QImage image(size(), QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), skin::panel());

    const QRect channel = ChannelRect();
    const QRect thumb = ThumbRect();
    // Channel: two nested sunken frames, the inside in the button-highlight colour.
    drawFrame3d(p, channel, skin::dark(), skin::light());
    drawFrame3d(p, channel.adjusted(1, 1, -1, -1), skin::shadow(), skin::midlight());
    const QRect inside = channel.adjusted(2, 2, -2, -2);
    p.fillRect(inside, skin::base());
    // Disabled (no song to move through): an empty channel and a flat, hollow thumb.
    if (!isEnabled()) {
        drawFrame3d(p, thumb, skin::midlight(), skin::dark());
        p.fillRect(thumb.adjusted(1, 1, -1, -1), skin::panel());
        return image;
    }
    // The played part: from the channel's left end to the thumb.
    QRect played = inside;
    played.setRight(qMin(inside.right(), thumb.center().x()));
    if (played.width() > 0)
        p.fillRect(played, skin::accent());

    // Thumb: two nested raised frames, the face colour inside, and a raised grip.
    drawFrame3d(p, thumb, skin::light(), skin::shadow());
    drawFrame3d(p, thumb.adjusted(1, 1, -1, -1), skin::midlight(), skin::dark());
    p.fillRect(thumb.adjusted(2, 2, -2, -2), skin::panel().lighter(130));
    // The grip: inset from the face by 1 pixel on the left and 2 on the right.
    drawFrame3d(p, thumb.adjusted(2 + 1, 2, -(2 + 2), -2), skin::light(), skin::dark());
    return image;
}

void CPositionSlider::paintEvent(QPaintEvent*)
{
    const QImage image = Render();
    QPainter p(this);
    p.drawImage(0, 0, image);
}

void CPositionSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bPressed = true;
    QSlider::mousePressEvent(event);
}

void CPositionSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bPressed = false;
    QSlider::mouseReleaseEvent(event);
}

void CPositionSlider::mouseMoveEvent(QMouseEvent* event)
{
    QSlider::mouseMoveEvent(event);
    if (m_bPressed)
        update();
}
