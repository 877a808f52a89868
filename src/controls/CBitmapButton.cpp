/*
 * Draws a button from the up and down pictures found for its caption, or as a plain filled
 * rectangle with the caption when there is no up picture.
 */
#include "controls/CBitmapButton.h"

#include "resources/Resources.h"
#include "resources/SkinColors.h"

#include <QPainter>

CBitmapButton::CBitmapButton(QWidget* parent)
    : QAbstractButton(parent)
{
}

CBitmapButton::CBitmapButton(const QString& caption, QWidget* parent)
    : QAbstractButton(parent)
{
    AutoLoad(caption);
}

bool CBitmapButton::AutoLoad(const QString& caption)
{
    // Set even when pictures exist: sizeHint() and paintEvent() fall back on this text when there
    // are none.
    setText(caption);
    m_up = res::buttonImage(caption, res::ButtonFace::Up);
    m_down = res::buttonImage(caption, res::ButtonFace::Down);
    if (HasPictures())
        setFixedSize(m_up.size());
    updateGeometry();
    update();
    return HasPictures();
}

QSize CBitmapButton::sizeHint() const
{
    if (HasPictures())
        return m_up.size();
    return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(16, 10);
}

void CBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A checked button keeps its pressed look after the mouse is released.
    const bool down = isDown() || isChecked();
    // A disabled button fades into the panel.
    if (!isEnabled())
        p.setOpacity(0.35);
    if (HasPictures()) {
        p.drawImage(0, 0, down ? m_down : m_up);
        return;
    }
    p.fillRect(rect(), down ? skin::base() : skin::light());
    p.setPen(down ? skin::accent() : skin::text());
    p.drawText(rect(), Qt::AlignCenter, text());
}
