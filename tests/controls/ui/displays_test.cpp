// The digit, clock and time displays: drawn pictures compared glyph by glyph with the
// strips they copy from.

#include "GlyphCompare.h"
#include "controls/CClockDisplay.h"
#include "controls/DigitDisplays.h"
#include "platform/VirtualClock.h"
#include "resources/ResourceIds.h"

#include <QtTest>

namespace {

// Draws the digit, clock and time displays off screen and compares each picture cell by cell with
// the glyph strip it should have been copied from. Each test sets a value, grabs the widget
// through shown() and passes the image to cellMismatches(), where an empty string means that the
// cells match. The rows of the _data slots feed the test slot of the same name, which fetches the
// columns by their names. The clock tests get their time from a lambda and their ticks from a
// VirtualClock, so the blinking colon depends on advance() calls and not on real time.
constexpr int C = res::kGlyphColon;
constexpr int P = res::kSmallGlyphPoint;
constexpr int Off = res::kBigGlyphBlank;

// Resizing to the size hint first gives a picture exactly as large as the display asks for. The
// grab paints the widget without it being shown, so no window has to be waited for.
QImage shown(QWidget& w)
{
    w.resize(w.sizeHint());
    return w.grab().toImage();
}

const QColor kRed(255, 0, 0);

} // namespace

class DisplaysTest : public QObject {
    Q_OBJECT
private slots:
    void digitDisplay_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<int>>("cells");
        QTest::newRow("74") << 74 << QList<int> { 0, 7, 4 };
        QTest::newRow("100") << 100 << QList<int> { 1, 0, 0 };
        QTest::newRow("0") << 0 << QList<int> { 0, 0, 0 };
    }
    void digitDisplay()
    {
        QFETCH(int, value);
        QFETCH(QList<int>, cells);
        CDigitDisplay display;
        const CGlyphStrip strip(res::kSmallGlyphs, 8, 11);
        QCOMPARE(cellMismatches(shown(display), strip, { 1, 0, 0 }, Qt::black), QString()); // starts at 100
        display.SetValue(value);
        QCOMPARE(display.Value(), value);
        const QImage first = shown(display);
        QCOMPARE(cellMismatches(first, strip, { cells.begin(), cells.end() }, Qt::black), QString());
        // A later repaint shows the same value.
        QCOMPARE(shown(display), first);
    }

    void signedDisplay_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QList<int>>("cells");
        // Six cells: sign, two integer digits, point, two decimals. The missing second decimal is
        // filled with 0.
        QTest::newRow("-12.5") << -12.5 << QList<int> { res::kSmallGlyphMinus, 1, 2, P, 5, 0 };
        // Less than one hundredth: it is not rounded up to 0.01, and with only zeros to show the
        // sign cell stays blank, not plus.
        QTest::newRow("0.005") << 0.005 << QList<int> { res::kSmallGlyphBlank, 0, 0, P, 0, 0 };
        QTest::newRow("5.6") << 5.6 << QList<int> { res::kSmallGlyphPlus, 0, 5, P, 6, 0 };
        // A third integer digit takes the sign cell, so 100 is drawn as 100.00 without a plus.
        QTest::newRow("100") << 100.0 << QList<int> { 1, 0, 0, P, 0, 0 };
    }
    void signedDisplay()
    {
        QFETCH(double, value);
        QFETCH(QList<int>, cells);
        CSignedDisplay display;
        const CGlyphStrip strip(res::kSmallGlyphs, 8, 11);
        QCOMPARE(cellMismatches(shown(display), strip, { res::kSmallGlyphBlank, 0, 0, P, 0, 0 }, Qt::black),
                 QString());
        display.SetValue(value);
        QCOMPARE(cellMismatches(shown(display), strip, { cells.begin(), cells.end() }, Qt::black), QString());
    }

    void bigDigitsOnRed()
    {
        CBigDigitDisplay display;
        const CGlyphStrip strip(res::kBigGlyphs, 26, 35);
        QCOMPARE(cellMismatches(shown(display), strip, { 0, 0, 0 }, kRed), QString());
        display.ShowDigits(1, 2, 8);
        const QImage img = shown(display);
        // Three cells of 26 make the width of 78.
        QCOMPARE(img.size(), QSize(78, 35));
        QCOMPARE(cellMismatches(img, strip, { 1, 2, 8 }, kRed), QString());
        // The strip is 34 high: the cells' last row is the red behind them.
        QCOMPARE(img.pixelColor(40, 34), kRed);
    }

    void timeDisplays()
    {
        const CGlyphStrip strip(res::kTimeGlyphs, 13, 20);
        CTimeDisplay time;
        QCOMPARE(cellMismatches(shown(time), strip, { 0, 0, C, 0, 0, C, 0, 0 }, Qt::black), QString());
        // The seconds are drawn as given: 91 comes out as 9 and 1 and does not carry into the
        // minutes.
        time.ShowTime(3, 47, 91);
        QCOMPARE(cellMismatches(shown(time), strip, { 0, 3, C, 4, 7, C, 9, 1 }, Qt::black), QString());

        CToggleTimeDisplay toggle;
        toggle.ShowTime(12, 0, 5);
        QCOMPARE(cellMismatches(shown(toggle), strip, { 1, 2, C, 0, 0, C, 0, 5 }, Qt::black), QString());
        QSignalSpy changes(&toggle, &CToggleTimeDisplay::modeChanged);
        QVERIFY(!toggle.Mode());
        QTest::mouseClick(&toggle, Qt::LeftButton);
        QVERIFY(toggle.Mode());
        QTest::mouseClick(&toggle, Qt::RightButton); // only the left button toggles
        QVERIFY(toggle.Mode());
        QTest::mouseClick(&toggle, Qt::LeftButton);
        QVERIFY(!toggle.Mode());
        QCOMPARE(changes.count(), 2);
    }

    void clock_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QList<int>>("digits"); // hour tens, hour ones, minute tens, minute ones
        // The hours run from 1 to 12 with a leading zero: hour 0 is drawn as 12, hour 13 as 01.
        QTest::newRow("00:07") << QTime(0, 7) << QList<int> { 1, 2, 0, 7 };
        QTest::newRow("13:45") << QTime(13, 45) << QList<int> { 0, 1, 4, 5 };
        QTest::newRow("09:30") << QTime(9, 30, 12) << QList<int> { 0, 9, 3, 0 };
    }
    void clock()
    {
        QFETCH(QTime, time);
        QFETCH(QList<int>, digits);
        // Declared before the display, so it is destroyed after the display that uses it.
        VirtualClock vclock;
        CClockDisplay display(vclock, nullptr, [&] { return time; });
        display.Configure(26, 35, res::kBigGlyphs, false);
        const CGlyphStrip strip(res::kBigGlyphs, 26, 35);
        // Five cells of 26: two hour digits, the colon, two minute digits. Seconds are switched
        // off here.
        QCOMPARE(display.sizeHint(), QSize(130, 35));
        // Each second the colon changes between shown and blank.
        std::vector<bool> colons;
        for (int second = 0; second < 4; ++second) {
            vclock.advance(1000);
            // A hidden colon is expected as the blank glyph, so its cell is still compared and the
            // digits keep their places.
            const int separator = display.ColonShown() ? C : Off;
            colons.push_back(display.ColonShown());
            QCOMPARE(cellMismatches(shown(display), strip, { digits[0], digits[1], separator, digits[2], digits[3] },
                                    kRed),
                     QString());
        }
        QCOMPARE(colons, (std::vector<bool> { true, false, true, false }));
        // A repaint between ticks does not put the blink out of step.
        const bool before = display.ColonShown();
        shown(display);
        QCOMPARE(display.ColonShown(), before);
    }

    void clockWithSecondsAndItsTimer()
    {
        VirtualClock vclock;
        // The lambda below captures this by reference, so assigning to it changes the time the
        // display reads.
        QTime now(23, 59, 58);
        {
            CClockDisplay display(vclock, nullptr, [&] { return now; });
            display.Configure(13, 20, res::kTimeGlyphs, true);
            QCOMPARE(vclock.activeTimers(), 1);
            vclock.advance(1000);
            // Set before the second tick, so that tick and the drawing after it both see 23:59:59.
            // Hour 23 is drawn as 11.
            now = QTime(23, 59, 59);
            vclock.advance(1000); // colon off now
            const CGlyphStrip strip(res::kTimeGlyphs, 13, 20);
            QCOMPARE(cellMismatches(shown(display), strip, { 1, 1, Off, 5, 9, Off, 5, 9 }, kRed), QString());
        }
        QCOMPARE(vclock.activeTimers(), 0); // the timer ends with the display
    }
};

QTEST_MAIN(DisplaysTest)
#include "displays_test.moc"
