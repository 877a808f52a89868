/*
 * Lays out, paints and runs a pop-up menu in which each item's place is computed anew from the
 * measures of the items above it. Setters that affect the size go through Relayout(), the others
 * just repaint. Mouse and keyboard both move m_nSelected and end in Choose(), which records the
 * command, closes the menu and emits triggered(). Hiding emits closed(), and that ends the event
 * loop in which Track() waits.
 */
#include "controls/CBitmapMenu.h"

#include "controls/Frame3D.h"
#include "controls/MenuMetrics.h"
#include "resources/Resources.h"
#include "resources/SkinColors.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <utility>

namespace {

void raisedFrame(QPainter& p, const QRect& r)
{
    drawFrame3d(p, r, skin::light(), skin::shadow());
}

} // namespace

CBitmapMenu::CBitmapMenu(const QFont& textFont, QWidget* parent)
    : COffscreenWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_font(textFont)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void CBitmapMenu::SetItemCount(int count)
{
    // Independent of the number of items inserted; it enters only through TotalHeight(), and so
    // into the menu's height and the place of the side picture.
    m_nItemCount = count;
    Relayout();
}

void CBitmapMenu::SetSidePicture(const QImage& picture)
{
    m_sidePicture = picture;
    update();
}

void CBitmapMenu::SetStripWidth(int width)
{
    m_nStripWidth = width;
    Relayout();
}

void CBitmapMenu::SetPictureHeight(int height)
{
    m_nPictureHeight = height;
    update();
}

void CBitmapMenu::SetLargeIcons(bool large)
{
    m_bLargeIcons = large;
    Relayout();
}

void CBitmapMenu::SetSideColor(const QColor& colour)
{
    m_sideColor = colour;
    update();
}

void CBitmapMenu::InsertItem(int commandId, const CBitmapMenuItem& item, int position)
{
    if (position < 0 || position > m_items.size())
        position = int(m_items.size());
    m_items.insert(position, Entry { commandId, item });
    Relayout();
}

void CBitmapMenu::Relayout()
{
    // The widget is always exactly the menu's size, so Render() is the whole menu.
    resize(MenuSize());
    update();
}

int CBitmapMenu::CommandAt(int index) const
{
    // 0 stands for no command, as in the result of Track().
    return (index >= 0 && index < m_items.size()) ? m_items[index].command : 0;
}

QSize CBitmapMenu::MeasureItem(const CBitmapMenuItem& item) const
{
    // Measured in the semibold face a selected item is drawn in, so that the highlighted
    // text is not cut at the menu's edge.
    const QSize text = QFontMetrics(SelectedFont()).size(Qt::TextSingleLine, item.m_strText);
    return menu::measureItem(item.m_bSeparator, text, item.m_bBox, m_nStripWidth, m_bLargeIcons);
}

QSize CBitmapMenu::MenuSize() const
{
    int width = m_nStripWidth, height = 0;
    for (const Entry& e : m_items) {
        const QSize s = MeasureItem(e.item);
        width = qMax(width, s.width());
        height += s.height();
    }
    // The larger height wins: three items of 38 pixels with an item count of 5 give 190, not 114.
    return { width, qMax(height, TotalHeight()) };
}

// Adds up the heights of the items before index; an index outside the list gives an empty
// rectangle, which contains no point.
QRect CBitmapMenu::ItemRect(int index) const
{
    const int width = MenuSize().width();
    int y = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        const int h = MeasureItem(m_items[i].item).height();
        if (i == index)
            return QRect(0, y, width, h);
        y += h;
    }
    return {};
}

int CBitmapMenu::TotalHeight() const
{
    // Every item is measured in turn and the last measure stands for all of them.
    if (m_items.isEmpty())
        return 0;
    return MeasureItem(m_items.last().item).height() * m_nItemCount;
}

void CBitmapMenu::SetSelected(int index)
{
    // A separator or an index past the end clears the highlight, so moving the mouse onto a
    // separator deselects.
    if (index >= 0 && (index >= m_items.size() || m_items[index].item.m_bSeparator))
        index = -1;
    if (index == m_nSelected)
        return;
    m_nSelected = index;
    update();
}

void CBitmapMenu::DrawItem(QPainter& p, int index, bool selected) const
{
    const CBitmapMenuItem& item = m_items[index].item;
    const QRect r = ItemRect(index);
    if (item.m_bSeparator) {
        // With a side picture the groove starts right of the strip; without one it runs across the
        // full width.
        const int left = m_sidePicture.isNull() ? r.left() : r.left() + m_nStripWidth;
        p.fillRect(QRect(left, r.top(), r.right() - left + 1, r.height()), skin::panel());
        p.setPen(skin::dark());
        p.drawLine(left, r.top(), r.right(), r.top());
        p.setPen(skin::light());
        p.drawLine(left, r.top() + 1, r.right(), r.top() + 1);
        return;
    }
    const menu::ItemLayout layout = menu::layoutItem(r, m_nStripWidth, m_bLargeIcons, item.m_bBox);
    // Everything right of the strip is painted, so a selection change leaves no trace.
    p.fillRect(QRect(r.left() + m_nStripWidth, r.top(), r.width() - m_nStripWidth, r.height()), skin::panel());
    QImage icon = m_bLargeIcons ? item.m_largeIcon : item.m_smallIcon;
    if (icon.isNull() && item.m_bDefaultIcon)
        icon = res::iconImage(res::kAppIcon, menu::iconSize(m_bLargeIcons));
    if (!icon.isNull())
        p.drawImage(layout.icon, icon);
    if (item.m_bBox) {
        p.setPen(skin::accent());
        p.setBrush(Qt::NoBrush);
        // drawRect() with a thin pen reaches one pixel past the rectangle's width and height,
        // hence the -1 to stay inside the box.
        p.drawRect(layout.box.adjusted(0, 0, -1, -1));
        // Fills inside the outline: a box 100 pixels wide gets 98 pixels, or 68 with a reduction
        // of 30.
        p.fillRect(layout.box.adjusted(1, 1, -1 - item.m_nBoxReduction, -1), skin::accent());
    }
    p.fillRect(layout.text, skin::panel());
    p.setFont(selected ? SelectedFont() : m_font);
    p.setPen(selected ? skin::accent() : skin::text());
    p.drawText(layout.text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.m_strText);
    if (selected) {
        raisedFrame(p, layout.icon.adjusted(-1, 0, 0, 0));
        if (item.m_bBox)
            raisedFrame(p, layout.box);
        raisedFrame(p, layout.text.adjusted(-1, 2, 0, -2));
    }
}

QFont CBitmapMenu::SelectedFont() const
{
    QFont font = m_font;
    font.setWeight(QFont::DemiBold);
    return font;
}

void CBitmapMenu::DrawSide(QPainter& p) const
{
    if (m_sidePicture.isNull())
        return;
    const menu::SidePlacement place =
        menu::placeSidePicture(TotalHeight(), m_nStripWidth, QSize(m_nStripWidth, m_nPictureHeight));
    if (!place.fill.isEmpty())
        p.fillRect(place.fill, m_sideColor);
    p.drawImage(place.target, m_sidePicture, place.source);
}

void CBitmapMenu::Compose(QPainter& p) const
{
    p.fillRect(rect(), skin::panel());
    for (int i = 0; i < m_items.size(); ++i)
        DrawItem(p, i, i == m_nSelected);
    // Comes after the items, so the strip covers whatever they painted beneath it.
    DrawSide(p);
}

int CBitmapMenu::IndexAt(const QPoint& pos) const
{
    if (pos.x() < 0 || pos.x() >= width())
        return -1;
    for (int i = 0; i < m_items.size(); ++i)
        if (ItemRect(i).contains(pos))
            return i;
    return -1;
}

void CBitmapMenu::mousePressEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint())) {
        m_bArmed = true;
        return;
    }
    COffscreenWidget::mousePressEvent(event); // a press outside closes the menu
}

void CBitmapMenu::mouseMoveEvent(QMouseEvent* event)
{
    SetSelected(IndexAt(event->position().toPoint()));
    // Movement counts from the point where the menu was opened, so a slight shake during the
    // opening click does not arm the release.
    if (event->buttons() != Qt::NoButton
        && (event->globalPosition().toPoint() - m_openedAt).manhattanLength() >= QApplication::startDragDistance())
        m_bArmed = true;
}

void CBitmapMenu::mouseReleaseEvent(QMouseEvent* event)
{
    // Disarms as it tests: each choice by mouse needs a press inside or a drag of its own.
    if (!std::exchange(m_bArmed, false))
        return;
    const int index = IndexAt(event->position().toPoint());
    if (index >= 0 && !m_items[index].item.m_bSeparator)
        Choose(index);
}

void CBitmapMenu::MoveSelection(int step)
{
    const int n = int(m_items.size());
    int index = m_nSelected;
    for (int tries = 0; tries < n; ++tries) {
        // Wraps at both ends: with 4 items, Down from 3 gives 0 and Up from 0 gives 3. n is added
        // because % would leave -1 negative. The count of tries ends the search when there are
        // only separators.
        index = (index + step + n) % n;
        if (!m_items[index].item.m_bSeparator) {
            SetSelected(index);
            return;
        }
    }
}

void CBitmapMenu::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: close(); break;
    case Qt::Key_Up: MoveSelection(-1); break;
    case Qt::Key_Down: MoveSelection(1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_nSelected >= 0)
            Choose(m_nSelected);
        break;
    default: QWidget::keyPressEvent(event);
    }
}

void CBitmapMenu::Choose(int index)
{
    // Stored before close(), whose hideEvent() emits closed(); listeners therefore hear closed()
    // before triggered().
    m_nChosen = m_items[index].command;
    close();
    emit triggered(m_nChosen);
}

void CBitmapMenu::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Emitted here rather than in Choose(), so Escape and a press outside also release a waiting
    // Track().
    emit closed();
}

void CBitmapMenu::Popup(const QPoint& globalPos)
{
    // Cleared for each showing, or a menu dismissed without a choice would report the previous
    // command.
    m_nChosen = 0;
    m_nSelected = -1;
    m_openedAt = globalPos;
    m_bArmed = false;
    Relayout();
    move(globalPos);
    show();
    setFocus();
}

int CBitmapMenu::Track(const QPoint& globalPos)
{
    QEventLoop loop;
    // Connected before the menu is shown, so that its closing cannot go unnoticed.
    connect(this, &CBitmapMenu::closed, &loop, &QEventLoop::quit);
    QPointer<CBitmapMenu> alive(this);
    Popup(globalPos);
    loop.exec();
    // The menu may be destroyed while the loop runs; its members are read only if it still exists.
    return alive ? m_nChosen : 0;
}
