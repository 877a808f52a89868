#include "controls/CClockDisplay.h"

#include "controls/DisplayGlyphs.h"
#include "resources/ResourceIds.h"

CClockDisplay::CClockDisplay(Clock& clock, QWidget* parent, TimeSource timeOfDay)
    : CGlyphDisplay(res::kBigGlyphs, 26, 35, QColor(255, 0, 0), parent)
    , m_clock(clock)
    , m_timeOfDay(timeOfDay ? std::move(timeOfDay) : TimeSource([] { return QTime::currentTime(); }))
{
    m_time = m_timeOfDay();
    m_timer = m_clock.startTimer(1000, [this] { Tick(); });
}

CClockDisplay::~CClockDisplay()
{
    m_clock.stopTimer(m_timer);
}

void CClockDisplay::Configure(int glyphWidth, int glyphHeight, int bitmapId, bool showSeconds)
{
    m_bShowSeconds = showSeconds;
    SetStrip(bitmapId, glyphWidth, glyphHeight);
}

void CClockDisplay::Tick()
{
    // The colon blinks on the timer alone: a repaint in between (expose, resize) shows
    // the current state and does not put the blink out of step.
    m_bBlink = !m_bBlink;
    m_time = m_timeOfDay();
    update();
}

std::vector<int> CClockDisplay::Cells() const
{
    return glyphs::clock(m_time.hour(), m_time.minute(), m_time.second(), m_bBlink, m_bShowSeconds);
}
