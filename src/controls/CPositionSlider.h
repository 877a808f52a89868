#pragma once
// A horizontal song-position slider painted as a progress bar: the channel fills with
// the accent colour from its left end to the thumb, so the played part of the song
// shows.  The picture is composed off-screen and copied at once; while the thumb is
// dragged every mouse move repaints, so the fill follows the thumb.  Disabled (no song),
// the channel is empty and the thumb flat.
//
// Given the song's waveform overview, the slider draws it instead of the channel, in a
// well as tall as the control, behind the thumb: bright where the song is still to
// play, dimmed where it has played.  The overview's columns run from the song's start
// (the left end of the thumb's travel) to its end (the right end), so the thumb's centre
// stands on the place it plays.  The waveform is rendered once per size and overview,
// in its bright and its dimmed form; a repaint only copies the two parts either side of
// the thumb.  Marks (the cue point, the loop's start and end) are drawn over it, at
// their values on the slider's scale.
//
// User-interface thread only.

#include <QImage>
#include <QSlider>

#include <cstdint>
#include <span>
#include <vector>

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

    // The overview: columns of peak and RMS level (0..255 of full scale), as many of
    // each, from the song's start to its end.  Empty: the plain channel again.
    void SetOverview(std::span<const std::uint8_t> peak, std::span<const std::uint8_t> rms);
    void ClearOverview() { SetOverview({}, {}); }
    bool HasOverview() const { return !m_peak.empty(); }
    // Where the overview is drawn (inside its well); empty without one.
    QRect WaveRect() const;

    // Marks on the slider's scale (ms); -1: none.  Shown with the overview only.
    void SetCueMark(int value);
    void SetLoopMarks(int start, int end);
    int CueMark() const { return m_nCue; }
    int LoopStartMark() const { return m_nLoopStart; }
    int LoopEndMark() const { return m_nLoopEnd; }
    // The x where the thumb's centre stands when the slider holds value.
    int ValueX(int value) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    static void drawThumb(QPainter& p, const QRect& thumb);
    void drawOverview(QPainter& p, const QRect& thumb) const;
    void drawMark(QPainter& p, int value, const QColor& color, bool flagRight) const;
    // The bright and the dimmed waveform for the well's inside, made when it changed size.
    void renderWave(const QSize& size) const;

    bool m_bPressed = false;
    std::vector<std::uint8_t> m_peak;
    std::vector<std::uint8_t> m_rms;
    int m_nCue = -1;
    int m_nLoopStart = -1;
    int m_nLoopEnd = -1;
    mutable QImage m_bright; // cached per size and overview
    mutable QImage m_dimmed;
};
