/*
 * Turns a mouse drag into one move of the bar plus new geometry for the controls registered on
 * either side. A press fixes the allowed range and shows a half-tone copy; mouse moves shift only
 * that copy and record its distance; EndDrag applies the distance, lays the controls out and emits
 * moved(). MoveTo and KeepWithinRange also go through confinedDistance, setGeometry and Layout,
 * but without a drag or the signal. In each case the bar's geometry is set first, because Layout
 * reads the new position from it.
 */
#include "controls/CSplitBar.h"

#include "resources/SkinColors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The half-tone copy of the bar shown while dragging.
class HalftoneBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QBrush(skin::accent(), Qt::Dense4Pattern));
    }
};

} // namespace

CSplitBar::CSplitBar(Qt::Orientation orientation, QWidget* parent, int controlId)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_nControlId(controlId)
{
    setCursor(orientation == Qt::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    setFocusPolicy(Qt::ClickFocus);
    // EndDrag is the capture's callback, so a hold that ends from outside finishes the drag the
    // same way a button release does.
    m_pCapture = new PressCapture(*this, [this] { EndDrag(); });
}

void CSplitBar::SetMinimums(int before, int after)
{
    m_nMinBefore = before;
    m_nMinAfter = after;
}

void CSplitBar::AddBefore(QWidget* control)
{
    if (control)
        m_before.append(control);
}

void CSplitBar::AddAfter(QWidget* control)
{
    if (control)
        m_after.append({ control, false, 1 });
}

void CSplitBar::AddAfterFixed(QWidget* control, int offset)
{
    if (control)
        m_after.append({ control, true, offset });
}

namespace {

QRect placeOf(const CSplitBar::GeometryOf& geometryOf, const QWidget* control)
{
    return geometryOf ? geometryOf(control) : control->geometry();
}

} // namespace

split::Range CSplitBar::AllowedRange(const GeometryOf& geometryOf) const
{
    std::vector<int> starts, ends;
    // The lists hold QPointers, which turn null when a control is deleted, so entries are tested
    // here and in Layout even though the Add methods refuse null.
    for (const auto& c : m_before)
        if (c)
            starts.push_back(Start(placeOf(geometryOf, c)));
    for (const After& a : m_after)
        if (a.control && !a.fixed)
            ends.push_back(End(placeOf(geometryOf, a.control)));
    // Without a parent the default QRect gives start 0 and end 0, an empty client extent.
    const QRect client = parentWidget() ? parentWidget()->rect() : QRect();
    return split::allowedRange(Start(client), End(client), starts, ends, m_nMinBefore, m_nMinAfter);
}

void CSplitBar::MoveTo(int start)
{
    const split::Range range = AllowedRange();
    if (!range.allowsDrag())
        return;
    const QRect bar = geometry();
    const int distance = split::confinedDistance(Start(bar), Length(bar), start - Start(bar), range);
    if (distance == 0)
        return;
    setGeometry(Shifted(bar, distance));
    Layout();
}

void CSplitBar::KeepWithinRange(const GeometryOf& geometryOf)
{
    const QRect bar = geometry();
    // Asks for a move of 0, so a non-zero answer is the correction that brings the bar back into
    // range.
    const int distance = split::confinedDistance(Start(bar), Length(bar), 0, AllowedRange(geometryOf));
    if (distance == 0)
        return;
    setGeometry(Shifted(bar, distance));
    Layout(geometryOf);
}

void CSplitBar::Layout(const GeometryOf& geometryOf)
{
    const QRect bar = geometry();
    const bool vertical = m_orientation == Qt::Vertical;
    for (const auto& c : m_before) {
        if (!c)
            continue;
        QRect r = c->geometry();
        // Ends one pixel before the bar: its far edge (exclusive) at bar start - 1.
        const int length = qMax(0, Start(bar) - 1 - Start(r));
        // With the bar at 200 and a control starting at 10, the length is 189: pixels 10 to 198,
        // leaving 199 free.
        vertical ? r.setWidth(length) : r.setHeight(length);
        c->setGeometry(r);
    }
    for (const After& a : m_after) {
        if (!a.control)
            continue;
        QRect r = placeOf(geometryOf, a.control);
        const int start = End(bar) + a.offset;
        // With a bar at 200 that is 5 wide and an offset of 1, the control starts at 206; if its
        // exclusive end is 500 it becomes 294 long. Once a length is cut to 0 the control's own
        // geometry has lost its old far edge, so geometryOf must supply it.
        const int length = a.fixed ? Length(r) : qMax(0, End(r) - start);
        r = vertical ? QRect(start, r.top(), length, r.height()) : QRect(r.left(), start, r.width(), length);
        a.control->setGeometry(r);
    }
    if (parentWidget())
        parentWidget()->update();
}

void CSplitBar::mousePressEvent(QMouseEvent* event)
{
    if (m_bDragging) {
        if (event->button() == Qt::RightButton)
            EndDrag();
        return;
    }
    if (event->button() != Qt::LeftButton || !parentWidget())
        return;
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber && grabber != this)
        return;
    // The range is taken once here and holds for the whole drag; mouseMoveEvent uses this stored
    // value.
    m_range = AllowedRange();
    if (!m_range.allowsDrag())
        return;
    m_bDragging = true;
    m_nPressAlong = Along(event->globalPosition().toPoint());
    m_nDistance = 0;
    m_pCapture->Begin(PressCapture::Grab::MouseAndKeyboard);
    // The copy is created on the first drag and reused; as a child of the parent it can be drawn
    // outside the bar and is deleted with the parent.
    if (!m_ghost)
        m_ghost = new HalftoneBar(parentWidget());
    m_ghost->setGeometry(geometry());
    m_ghost->raise();
    m_ghost->show();
}

void CSplitBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bDragging)
        return;
    // Measured from the press, not from the last move, so the copy picks up the pointer again when
    // it returns from beyond the range. The bar itself stays put until EndDrag and serves as the
    // fixed base.
    const int delta = Along(event->globalPosition().toPoint()) - m_nPressAlong;
    // The copy never leaves the allowed range, as a confined cursor would keep it.
    m_nDistance = split::confinedDistance(Start(geometry()), Length(geometry()), delta, m_range);
    m_ghost->setGeometry(Shifted(geometry(), m_nDistance));
}

void CSplitBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bDragging && event->button() == Qt::LeftButton)
        EndDrag();
}

void CSplitBar::keyPressEvent(QKeyEvent* event)
{
    if (m_bDragging && event->key() == Qt::Key_Escape) {
        EndDrag();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CSplitBar::EndDrag()
{
    if (!m_bDragging)
        return;
    // Cleared before the capture ends, so a nested call to EndDrag would return at the check
    // above.
    m_bDragging = false;
    m_pCapture->End();
    if (m_ghost)
        m_ghost->hide();
    // Saved and reset before the signal, so slots of moved() find no drag state left over; a click
    // without movement stops below and emits nothing.
    const int distance = m_nDistance;
    m_nDistance = 0;
    if (distance == 0)
        return;
    setGeometry(Shifted(geometry(), distance));
    Layout();
    emit moved(distance, m_nControlId);
}

void CSplitBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), skin::panel());
    // A grip line down (across) the middle of the bar.
    p.setPen(skin::light());
    if (m_orientation == Qt::Vertical)
        p.drawLine(width() / 2, 0, width() / 2, height() - 1);
    else
        p.drawLine(0, height() / 2, width() - 1, height() / 2);
}
