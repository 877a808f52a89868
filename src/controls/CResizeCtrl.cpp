/*
 * Follows a window's resizes through an event filter and shares each change of size among the
 * controls registered with Add. Create stores the window and P, which Add checks its parts
 * against, so it comes first; Enable records the reference size and installs the filter. Each
 * resize then reaches OnSize, which places the controls, lets the split bars correct themselves
 * and moves the grip back to its corner. The remainders kept with the controls link one resize to
 * the next, and WantedGeometry reads them for the bars.
 */
#include "controls/CResizeCtrl.h"

#include "controls/CSplitBar.h"

#include <QResizeEvent>
#include <QSizeGrip>
#include <QStyle>

CResizeCtrl::CResizeCtrl(QObject* parent)
    : QObject(parent)
{
}

CResizeCtrl::~CResizeCtrl()
{
    Enable(false);
    // A QPointer, so it is null if the window has already deleted its child grip, and deleting
    // null does nothing.
    delete m_grip;
}

bool CResizeCtrl::Create(QWidget* window, bool enable, int maxPart)
{
    if (!window || maxPart <= 0)
        return false;
    m_window = window;
    m_nMaxPart = maxPart;
    // Equal minimum and maximum sizes mean a fixed-size window, whose limits Enable lifts and
    // later restores.
    m_bHadSizingBorder = window->minimumSize() != window->maximumSize();
    return enable ? Enable(true) : true;
}

bool CResizeCtrl::Enable(bool enable)
{
    if (!m_window)
        return false;
    if (enable == m_bEnabled)
        return true;
    m_bEnabled = enable;
    if (enable) {
        m_lastSize = m_window->size();
        if (!m_bHadSizingBorder) {
            m_fixedSize = m_window->size();
            // The limits are lifted before ApplyTrackSizes, which keeps the window's present limit
            // for a component of -1.
            m_window->setMinimumSize(0, 0);
            m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        ApplyTrackSizes();
        m_window->installEventFilter(this);
    } else {
        m_window->removeEventFilter(this);
        if (!m_bHadSizingBorder)
            m_window->setFixedSize(m_fixedSize);
    }
    PlaceGrip();
    return true;
}

void CResizeCtrl::SetGripEnabled(bool enabled)
{
    m_bGripEnabled = enabled;
    PlaceGrip();
}

QRect CResizeCtrl::GripRect() const
{
    if (!m_window)
        return {};
    const QStyle* style = m_window->style();
    const int w = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_window);
    const int h = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_window);
    return QRect(m_window->width() - w, m_window->height() - h, w, h);
}

void CResizeCtrl::PlaceGrip()
{
    const bool show = m_window && m_bEnabled && m_bGripEnabled;
    if (!show) {
        if (m_grip)
            m_grip->hide();
        return;
    }
    if (!m_grip)
        m_grip = new QSizeGrip(m_window);
    m_grip->setGeometry(GripRect());
    // Keeps the grip above sibling controls that would otherwise cover the corner.
    m_grip->raise();
    m_grip->show();
}

bool CResizeCtrl::Add(QWidget* control, int left, int top, int width, int height)
{
    if (!control || !resize::partsValid(left, top, width, height, m_nMaxPart))
        return false;
    Item item;
    item.control = control;
    item.parts.left.part = left;
    item.parts.top.part = top;
    item.parts.width.part = width;
    item.parts.height.part = height;
    item.placed = control->geometry();
    m_items.append(item);
    return true;
}

void CResizeCtrl::SetMinTrackSize(const QSize& size)
{
    m_minTrack = size;
    ApplyTrackSizes();
}

void CResizeCtrl::SetMaxTrackSize(const QSize& size)
{
    m_maxTrack = size;
    ApplyTrackSizes();
}

void CResizeCtrl::SetMinTrackSizeToCurrent()
{
    if (m_window)
        SetMinTrackSize(m_window->size());
}

void CResizeCtrl::ApplyTrackSizes()
{
    if (!m_window || !m_bEnabled)
        return;
    const QSize min = m_window->minimumSize();
    m_window->setMinimumSize(m_minTrack.width() >= 0 ? m_minTrack.width() : min.width(),
                             m_minTrack.height() >= 0 ? m_minTrack.height() : min.height());
    const QSize max = m_window->maximumSize();
    m_window->setMaximumSize(m_maxTrack.width() >= 0 ? m_maxTrack.width() : max.width(),
                             m_maxTrack.height() >= 0 ? m_maxTrack.height() : max.height());
}

void CResizeCtrl::OnSize(const QSize& clientSize)
{
    // The flag turns away a nested call made while the controls are being laid out; an unchanged
    // size has nothing to share out.
    if (m_bInLayout || clientSize == m_lastSize)
        return;
    m_bInLayout = true;
    const int dw = clientSize.width() - m_lastSize.width();
    const int dh = clientSize.height() - m_lastSize.height();
    for (Item& item : m_items) {
        if (!item.control)
            continue;
        const QRect before = item.control->geometry();
        // Placed since by another hand (a splitter bar): the fractions carried, and a
        // size cut at 0, belong to the old place.
        if (before != item.placed)
            item.parts.left.remainder = item.parts.top.remainder = item.parts.width.remainder =
                item.parts.height.remainder = 0;
        // With P = 500, a part of 250 and a window 3 pixels wider, the control's share is 750 /
        // 500 = 1.5 pixels; the fraction stays in the remainder for the next change.
        const QRect after = resize::applyResize(before, dw, dh, item.parts, m_nMaxPart);
        if (after != before)
            item.control->setGeometry(after);
        // Recorded before the bars run, so a control that a bar then moves no longer matches and
        // starts the next change without old remainders.
        item.placed = after;
    }
    m_lastSize = clientSize;
    // The bars come after all the controls, because WantedGeometry reads the new geometries and
    // remainders.
    for (CSplitBar* bar : std::as_const(m_bars))
        if (bar)
            bar->KeepWithinRange([this](const QWidget* control) { return WantedGeometry(control); });
    PlaceGrip();
    m_bInLayout = false;
}

void CResizeCtrl::AddSplitBar(CSplitBar* bar)
{
    if (bar)
        m_bars.append(bar);
}

QRect CResizeCtrl::WantedGeometry(const QWidget* control) const
{
    for (const Item& item : m_items) {
        if (item.control != control)
            continue;
        // A size cut at 0 keeps the cut part (negative) in its remainder, in 1/P pixels.
        QRect r = item.control->geometry();
        // With P = 500, a width of 0 and a remainder of -5000 give -10; a mere fraction, smaller
        // than P, divides to 0 and changes nothing.
        r.setWidth(r.width() + item.parts.width.remainder / m_nMaxPart);
        r.setHeight(r.height() + item.parts.height.remainder / m_nMaxPart);
        return r;
    }
    return control ? control->geometry() : QRect();
}

bool CResizeCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        OnSize(static_cast<QResizeEvent*>(event)->size());
    return QObject::eventFilter(watched, event);
}
