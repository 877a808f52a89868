#pragma once
// A widget whose whole picture is composed in an off-screen image and copied to the
// screen in one operation, so it never flickers; the background is never erased
// separately.  Render() gives the same picture for tests and print-outs.

#include <QImage>
#include <QWidget>

class COffscreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit COffscreenWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    QImage Render() const;

protected:
    // Paints the complete picture of the widget's current size.
    virtual void Compose(QPainter& painter) const = 0;
    void paintEvent(QPaintEvent* event) override;
};
