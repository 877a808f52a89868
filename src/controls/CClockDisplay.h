#pragma once
// The time of day on a digit strip, 12-hour, the colon blinking once a second.
//
// A 1000 ms timer of the clock service runs from construction to destruction; each tick
// inverts the blink flag, reads the time of day and repaints.  The time source is
// injectable (tests fix the hour); by default it is the local time.

#include "controls/DigitDisplays.h"
#include "platform/Clock.h"

#include <QTime>
#include <functional>

class CClockDisplay : public CGlyphDisplay {
    Q_OBJECT
public:
    using TimeSource = std::function<QTime()>;

    CClockDisplay(Clock& clock, QWidget* parent = nullptr, TimeSource timeOfDay = {});
    ~CClockDisplay() override;

    // Glyph size, strip and whether seconds are shown; the main window uses 26, 35, 283
    // and no seconds.
    void Configure(int glyphWidth, int glyphHeight, int bitmapId, bool showSeconds);

    bool ColonShown() const { return m_bBlink; }

protected:
    std::vector<int> Cells() const override;

private:
    void Tick();

    Clock& m_clock;
    TimeSource m_timeOfDay;
    bool m_bShowSeconds = false;
    bool m_bBlink = false;
    QTime m_time;
    TimerId m_timer = 0;
};
