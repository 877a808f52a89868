/*
 * Steps through an animation's frames on a timer of the clock. Open() loads the frames, Play()
 * fixes the range and starts the timer, and Step() moves on one frame per tick until the passes
 * are used up.
 */
#include "controls/CAnimateCtrl.h"

#include "resources/Resources.h"
#include "resources/SkinColors.h"

#include <QPainter>

CAnimateCtrl::CAnimateCtrl(Clock& clock, QWidget* parent)
    : COffscreenWidget(parent)
    , m_clock(clock)
{
}

CAnimateCtrl::~CAnimateCtrl()
{
    Stop();
}

bool CAnimateCtrl::Open(int animationId)
{
    Stop();
    m_frames.clear();
    m_nFrame = 0;
    if (animationId != res::kSearchAnimation)
        return false;
    m_frames = res::searchAnimationFrames();
    m_nFrameMs = res::kSearchAnimationFrameMs;
    updateGeometry();
    update();
    return true;
}

void CAnimateCtrl::Play(int first, int last, int repeat)
{
    Stop();
    if (m_frames.isEmpty())
        return;
    const int lastFrame = int(m_frames.size()) - 1;
    m_nFirst = qBound(0, first, lastFrame);
    // With 10 frames, Play(3, 20) shows 3 to 9; a last before first leaves just the frame first.
    m_nLast = last < 0 ? lastFrame : qBound(m_nFirst, last, lastFrame);
    m_nRepeatsLeft = repeat;
    m_nFrame = m_nFirst;
    update();
    if (repeat != 0)
        m_timer = m_clock.startTimer(m_nFrameMs, [this] { Step(); });
}

void CAnimateCtrl::Stop()
{
    if (m_timer != 0)
        m_clock.stopTimer(m_timer);
    m_timer = 0;
}

void CAnimateCtrl::Step()
{
    // With repeat 2, the first arrival at m_nLast leaves 1 and starts over, the second leaves 0
    // and stops on that frame. A negative count is not decremented.
    if (m_nFrame < m_nLast) {
        ++m_nFrame;
    } else if (m_nRepeatsLeft < 0 || --m_nRepeatsLeft > 0) {
        m_nFrame = m_nFirst;
    } else {
        Stop();
        return;
    }
    update();
}

QSize CAnimateCtrl::sizeHint() const
{
    return m_frames.isEmpty() ? QSize(272, 60) : m_frames.first().size();
}

void CAnimateCtrl::Compose(QPainter& painter) const
{
    painter.fillRect(rect(), skin::panel());
    if (m_nFrame >= 0 && m_nFrame < m_frames.size())
        painter.drawImage(0, 0, m_frames[m_nFrame]);
}
