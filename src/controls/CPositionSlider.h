#pragma once
// A horizontal song-position slider painted as a progress bar: the channel fills with
// the accent colour from its left end to the thumb, so the played part of the song
// shows.  The picture is composed off-screen and copied at once; while the thumb is
// dragged every mouse move repaints, so the fill follows the thumb.  Disabled (no song),
// the channel is empty and the thumb flat.

#include <QImage>
#include <QSlider>

class CPositionSlider : public QSlider {
    Q_OBJECT
public:
    explicit CPositionSlider(QWidget* parent = nullptr);

    // Repaints the whole control (the main window's timer and stop call it).
    void Refresh();
    QImage Render() const;

    // Where the channel and the thumb are, as the style places them.
    QRect ChannelRect() const;
    QRect ThumbRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool m_bPressed = false;
};
