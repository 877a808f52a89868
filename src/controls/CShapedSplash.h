#pragma once
// The start-up splash: a frameless top-level window shaped by a mask picture (black
// pixels are outside the window, so clicks there reach whatever lies below), painted
// with its picture, and moved by dragging it anywhere.

#include <QImage>
#include <QPoint>
#include <QWidget>

class CShapedSplash : public QWidget {
    Q_OBJECT
public:
    explicit CShapedSplash(QWidget* parent = nullptr);

    // The program calls it with "Spinhall", QRect(0, 0, 521, 336) and the bitmaps 156
    // (shape) and 155 (picture).  False when either bitmap is missing.
    bool Create(const QString& title, const QRect& rect, int shapeBitmapId, int backgroundBitmapId);
    // Centres the window on the screen it is on.
    void CenterWindow();

    int BackgroundId() const { return m_nBackgroundId; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_background;
    int m_nBackgroundId = 0;
    bool m_bDragging = false;
    QPoint m_dragOffset; // press point relative to the window's top left
};
