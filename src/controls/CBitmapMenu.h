#pragma once
// An owner-drawn pop-up menu with large icons and a picture strip down its left side
// (the crossfade panel's preset menu).  Items are measured and drawn by the rules of
// MenuMetrics; the side picture is painted at the bottom of the strip, the strip above
// it filled with the side colour.

#include "controls/COffscreenWidget.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

struct CBitmapMenuItem {
    QImage m_largeIcon;        // 32 x 32
    QImage m_smallIcon;        // 16 x 16
    QString m_strText;
    bool m_bSeparator = false;
    bool m_bDefaultIcon = false; // no icon of its own: draw the application's
    bool m_bBox = false;         // a 100-pixel box between icon and text
    int m_nBoxReduction = 0;     // pixels the box's fill stops short of its right end
};

class CBitmapMenu : public COffscreenWidget {
    Q_OBJECT
public:
    // textFont: the font the items are measured and drawn with (the main window's).
    explicit CBitmapMenu(const QFont& textFont, QWidget* parent = nullptr);

    void SetItemCount(int count);
    void SetSidePicture(const QImage& picture);
    void SetStripWidth(int width);
    void SetPictureHeight(int height);
    void SetLargeIcons(bool large);
    void SetSideColor(const QColor& colour);
    // Inserts an item with its command before position (-1 or past the end: appends).
    void InsertItem(int commandId, const CBitmapMenuItem& item, int position = -1);

    int ItemCount() const { return int(m_items.size()); }
    int CommandAt(int index) const;
    QRect ItemRect(int index) const;
    // The height the side picture is placed against: item height times item count.
    int TotalHeight() const;
    QSize MenuSize() const;

    // Index of the highlighted item, -1 for none.
    void SetSelected(int index);
    int Selected() const { return m_nSelected; }

    // Shows the menu at a screen position (where the mouse was pressed to open it) and
    // returns at once; triggered() tells the choice, closed() the end either way.
    //
    // The menu opens under the mouse on the press, so the release of that same click
    // lands on its first item: it chooses nothing.  An item is chosen by a click on it,
    // or by holding the opening press and letting go over it after a drag.
    void Popup(const QPoint& globalPos);
    // Shows the menu and waits for it to close: the chosen command, 0 for none.
    int Track(const QPoint& globalPos);

signals:
    void triggered(int commandId);
    void closed();

protected:
    void Compose(QPainter& painter) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Entry {
        int command;
        CBitmapMenuItem item;
    };
    QSize MeasureItem(const CBitmapMenuItem& item) const;
    QFont SelectedFont() const;
    void DrawItem(QPainter& painter, int index, bool selected) const;
    void DrawSide(QPainter& painter) const;
    int IndexAt(const QPoint& pos) const;
    void Relayout();
    void Choose(int index);
    void MoveSelection(int step);

    QFont m_font;
    QList<Entry> m_items;
    int m_nItemCount = 0;
    QImage m_sidePicture;
    int m_nStripWidth = 20;
    int m_nPictureHeight = 60;
    QColor m_sideColor = QColor(0, 0, 255);
    bool m_bLargeIcons = false;
    int m_nSelected = -1;
    int m_nChosen = 0;
    QPoint m_openedAt;     // screen position of the press that opened the menu
    bool m_bArmed = false; // a release may choose: pressed inside, or dragged since opening
};
