#pragma once
// Plays an animation of the artwork (the drive scan's 360) frame by frame on a timer of
// the clock service.

#include "controls/COffscreenWidget.h"
#include "platform/Clock.h"

#include <QList>

class CAnimateCtrl : public COffscreenWidget {
    Q_OBJECT
public:
    explicit CAnimateCtrl(Clock& clock, QWidget* parent = nullptr);
    ~CAnimateCtrl() override;

    // Loads the frames of an animation resource; false for an unknown one.
    bool Open(int animationId);
    // Shows frames first..last (-1: the last frame), then starts again, repeat times in
    // all (-1: forever).
    void Play(int first = 0, int last = -1, int repeat = -1);
    void Stop();

    int FrameCount() const { return int(m_frames.size()); }
    int CurrentFrame() const { return m_nFrame; }
    bool Playing() const { return m_timer != 0; }
    QSize sizeHint() const override;

protected:
    void Compose(QPainter& painter) const override;

private:
    void Step();

    Clock& m_clock;
    QList<QImage> m_frames;
    int m_nFrameMs = 0;
    int m_nFrame = 0;
    int m_nFirst = 0;
    int m_nLast = 0;
    int m_nRepeatsLeft = 0; // -1: forever
    TimerId m_timer = 0;
};
