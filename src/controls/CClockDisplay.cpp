#include "controls/CClockDisplay.h"

#include "controls/DisplayGlyphs.h"
#include "resources/ResourceIds.h"

CClockDisplay::CClockDisplay(Clock& clock, QWidget* parent, TimeSource timeOfDay)
    : COffscreenWidget(parent)
    , m_clock(clock)
    , m_timeOfDay(timeOfDay ? std::move(timeOfDay) : TimeSource([] { return QTime::currentTime(); }))
{
    Configure(26, 35, res::kBigGlyphs, false);
    m_time = m_timeOfDay();
    m_timer = m_clock.startTimer(1000, [this] { Tick(); });
}

CClockDisplay::~CClockDisplay()
{
    m_clock.stopTimer(m_timer);
}

void CClockDisplay::Configure(int glyphWidth, int glyphHeight, int bitmapId, bool showSeconds)
{
    m_strip.emplace(bitmapId, glyphWidth, glyphHeight);
    m_bShowSeconds = showSeconds;
    updateGeometry();
    update();
}

QSize CClockDisplay::sizeHint() const
{
    return { m_strip->GlyphWidth() * (m_bShowSeconds ? 8 : 5), m_strip->GlyphHeight() };
}

void CClockDisplay::Tick()
{
    // The colon blinks on the timer alone: a repaint in between (expose, resize) shows
    // the current state and does not put the blink out of step.
    m_bBlink = !m_bBlink;
    m_time = m_timeOfDay();
    update();
}

void CClockDisplay::Compose(QPainter& painter) const
{
    painter.fillRect(rect(), QColor(255, 0, 0));
    int x = 0;
    for (int glyph : glyphs::clock(m_time.hour(), m_time.minute(), m_time.second(), m_bBlink, m_bShowSeconds)) {
        m_strip->Draw(painter, glyph, x);
        x += m_strip->GlyphWidth();
    }
}
