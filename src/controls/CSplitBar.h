#pragma once
// Splitter bars: dragging the bar moves it and the controls on both sides of it.
//
//   CVSplitBar  a vertical bar dragged sideways (between the play lists and the library)
//   CHSplitBar  a horizontal bar dragged up and down (between play list and played list)
//
// The drag shows a half-tone copy of the bar that follows the mouse within the allowed
// range; releasing the left button, pressing the right one or Escape ends it where the
// copy is.  A bar that moved then lays the controls out and emits moved() (the window's
// message 2024: distance in pixels, the bar's control id).

#include "controls/PressCapture.h"
#include "controls/SplitterMath.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class CSplitBar : public QWidget {
    Q_OBJECT
public:
    // orientation: Qt::Vertical for a vertical bar (it moves along x).
    CSplitBar(Qt::Orientation orientation, QWidget* parent, int controlId);

    void SetMinimums(int before, int after);
    // A control left of (above) the bar: it keeps its left (top) edge and ends 1 pixel
    // before the bar.
    void AddBefore(QWidget* control);
    // A control right of (below) the bar: it starts 1 pixel after the bar and keeps its
    // right (bottom) edge.
    void AddAfter(QWidget* control);
    // A fixed-size control after the bar: it starts offset pixels after the bar's far
    // edge and keeps its size; it does not limit the drag.
    void AddAfterFixed(QWidget* control, int offset = 1);

    // Where a control stands, for the arithmetic below: its geometry, unless the caller
    // knows better (the window's layout, which may have cut a size at 0).
    using GeometryOf = std::function<QRect(const QWidget*)>;

    // Moves the controls on both sides to the bar's current position.
    void Layout(const GeometryOf& geometryOf = {});
    // Puts the bar's leading edge at start (along its axis), kept within AllowedRange(),
    // and lays the controls out; as a drag would, without reporting moved().  Restoring a
    // stored position.
    void MoveTo(int start);
    // The bar's leading edge along its axis.
    int Position() const { return Start(geometry()); }

    // After the window changed size: puts the bar back within its allowed range, judged
    // by the controls' places as geometryOf gives them, and lays the controls out when it
    // moved.  Each side keeps its minimum as long as the window has room for both.
    void KeepWithinRange(const GeometryOf& geometryOf);

    // The positions the bar may take, along its axis.
    split::Range AllowedRange(const GeometryOf& geometryOf = {}) const;
    bool Dragging() const { return m_bDragging; }
    int ControlId() const { return m_nControlId; }

signals:
    void moved(int distance, int controlId);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct After {
        QPointer<QWidget> control;
        bool fixed;
        int offset;
    };
    int Along(const QPoint& p) const { return m_orientation == Qt::Vertical ? p.x() : p.y(); }
    int Start(const QRect& r) const { return m_orientation == Qt::Vertical ? r.left() : r.top(); }
    int End(const QRect& r) const { return Start(r) + Length(r); } // exclusive
    int Length(const QRect& r) const { return m_orientation == Qt::Vertical ? r.width() : r.height(); }
    QRect Shifted(const QRect& r, int d) const
    {
        return m_orientation == Qt::Vertical ? r.translated(d, 0) : r.translated(0, d);
    }
    void EndDrag();

    Qt::Orientation m_orientation;
    int m_nControlId;
    int m_nMinBefore = 10;
    int m_nMinAfter = 10;
    QList<QPointer<QWidget>> m_before;
    QList<After> m_after;

    bool m_bDragging = false;
    // The drag's hold on the mouse and the keyboard (Escape); a box opening or the bar
    // hiding ends the drag where the copy is.
    PressCapture* m_pCapture = nullptr;
    int m_nPressAlong = 0; // global mouse position along the axis at the press
    int m_nDistance = 0;
    split::Range m_range;
    QWidget* m_ghost = nullptr; // the half-tone copy, a child of the parent
};

class CVSplitBar : public CSplitBar {
    Q_OBJECT
public:
    CVSplitBar(QWidget* parent, int controlId)
        : CSplitBar(Qt::Vertical, parent, controlId)
    {
    }
};

class CHSplitBar : public CSplitBar {
    Q_OBJECT
public:
    CHSplitBar(QWidget* parent, int controlId)
        : CSplitBar(Qt::Horizontal, parent, controlId)
    {
    }
};
