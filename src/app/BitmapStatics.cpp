/*
 * Shows numbered bitmaps in labels and paints the logo from the icon art. A transport bitmap keeps
 * no separate pressed flag: ShowDown() swaps the picture through SetBitmap(), and the number
 * recorded there tells which state is shown.
 */
#include "app/BitmapStatics.h"

#include "resources/Resources.h"
#include "resources/SkinColors.h"

#include <QPainter>
#include <QPixmap>

CBitmapStatic::CBitmapStatic(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void CBitmapStatic::SetBitmap(int bitmapId)
{
    m_nBitmapId = bitmapId;
    setPixmap(QPixmap::fromImage(res::bitmap(bitmapId)));
}

CTransportBitmap::CTransportBitmap(int upBitmapId, int downBitmapId, QWidget* parent)
    : CBitmapStatic(parent)
    , m_nUpId(upBitmapId)
    , m_nDownId(downBitmapId)
{
    SetBitmap(upBitmapId);
}

void CTransportBitmap::ShowDown(bool down)
{
    SetBitmap(down ? m_nDownId : m_nUpId);
}

CLogoStatic::CLogoStatic(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void CLogoStatic::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = height() - 2;
    p.drawImage(QPoint(0, 1), res::iconImage(res::kAppIcon, side));

    QFont name = font();
    // The name is 11/20 of the height but at least 12 pixels: a height of 40 gives 22, while 20
    // would give 11 and so gets 12.
    name.setPixelSize(qMax(12, height() * 11 / 20));
    name.setBold(true);
    p.setFont(name);
    // Shortening the box by a fifth of the height moves the centred name up and leaves room for
    // the rule.
    const QRect text = rect().adjusted(side + 6, 0, 0, -height() / 5);
    p.setPen(skin::text());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Spinhall"));

    // The accent rule under the name, as on the splash.
    const QFontMetrics fm(name);
    const int ruleY = text.center().y() + fm.ascent() / 2 + 4;
    p.fillRect(QRect(text.left(), ruleY, fm.horizontalAdvance(QStringLiteral("Spinhall")), 2), skin::accent());
}
