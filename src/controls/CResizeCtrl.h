#pragma once
// Moves and stretches a window's controls in proportion to the change of the window's
// size, draws a size grip in its bottom-right corner and keeps the window from
// shrinking below a minimum.
//
// Each control added takes four parts of the whole P (0..P): how much of the change of
// the window's width moves its left edge and widens it, and how much of the change of
// the height moves its top edge and heightens it.  Fractions of a pixel are carried
// from one change to the next, so many small changes add up exactly to one large one.
//
// Set the window to its design size before Create/Enable: the size at that moment is
// the reference every later change is measured from.
//
// A size that would go below 0 stays at 0 and carries the cut part.  Splitter bars added
// with AddSplitBar are brought back within their allowed range after every change, with
// the controls placed where the change wants them (the cut parts counted): so a list
// beside a bar keeps its minimum size however small the window gets, and the bar never
// ends up under the panels below or beside it.

#include "controls/ResizeMath.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

class CSplitBar;
class QSizeGrip;

class CResizeCtrl : public QObject {
    Q_OBJECT
public:
    explicit CResizeCtrl(QObject* parent = nullptr);
    ~CResizeCtrl() override;

    // Remembers the window and P; enables at once when asked (the main window: on, 500).
    bool Create(QWidget* window, bool enable, int maxPart);
    // On: record the window's size, make it resizable and follow its size changes.
    // Off: stop following and give back a fixed size the window had.
    bool Enable(bool enable);
    bool IsEnabled() const { return m_bEnabled; }

    void SetGripEnabled(bool enabled);
    bool GripEnabled() const { return m_bGripEnabled; }
    QRect GripRect() const;

    // Accepted when the control exists and the parts are valid (ResizeMath::partsValid).
    bool Add(QWidget* control, int left, int top, int width, int height);

    // Minimum and maximum window sizes; a component of -1 leaves the system's value.
    void SetMinTrackSize(const QSize& size);
    void SetMaxTrackSize(const QSize& size);
    // The window's current size becomes its minimum.
    void SetMinTrackSizeToCurrent();

    // A bar whose controls are among those added: kept within its range at every size.
    void AddSplitBar(CSplitBar* bar);

    // Lays the controls out for a new client size (called on every resize of the window).
    void OnSize(const QSize& clientSize);

    // Where the last change wants a control: its geometry, with the part of a size that
    // was cut at 0 counted (so possibly negative).  A control not added: its geometry.
    QRect WantedGeometry(const QWidget* control) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        QPointer<QWidget> control;
        resize::ItemParts parts;
        QRect placed; // where this object last put it
    };
    void PlaceGrip();
    void ApplyTrackSizes();

    QPointer<QWidget> m_window;
    int m_nMaxPart = 100;
    QSize m_lastSize;
    bool m_bHadSizingBorder = true;
    QSize m_fixedSize;
    QSize m_minTrack { -1, -1 };
    QSize m_maxTrack { -1, -1 };
    bool m_bGripEnabled = false;
    QPointer<QSizeGrip> m_grip; // a child of the window, which may go first
    bool m_bEnabled = false;
    bool m_bInLayout = false;
    QList<Item> m_items;
    QList<QPointer<CSplitBar>> m_bars;
};
