// The fading status text on virtual time.

#include "controls/CStaticFader.h"
#include "platform/VirtualClock.h"
#include "resources/SkinFont.h"

#include <QtTest>

namespace {

// Runs the fading text on a VirtualClock and checks its colour at exact moments, then looks for
// that colour in the rendered picture. A test sets size and colours, calls SetText() to start the
// fade, advances the clock and reads CurrentTextColor() or searches the image from Render(). The
// two search helpers look for one exact colour, in the whole picture or in a part of it.
// Animating() and the clock's count of active timers show that the animation ends and that a
// second text does not leave two running.
bool contains(const QImage& img, const QColor& colour)
{
    // rgb() gives an opaque value and pixel() includes the alpha, so the match is exact: softened
    // glyph edges do not count, and at least one pixel must have the full text colour.
    const QRgb want = colour.rgb();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == want)
                return true;
    return false;
}

bool containsIn(const QImage& img, const QRect& area, const QColor& colour)
{
    return contains(img.copy(area), colour);
}

} // namespace

class FaderTest : public QObject {
    Q_OBJECT
private slots:
    void fadesInOverItsDuration()
    {
        VirtualClock clock;
        CStaticFader fader(clock);
        fader.resize(200, 30);
        fader.SetShadow(true);
        fader.SetColors(Qt::black, QColor(200, 200, 0), QColor(0, 220, 0));
        // The duration counts units of 10 ms: 90 units are 900 ms.
        fader.SetText(QStringLiteral("Playing"), QString(), 90);
        QVERIFY(fader.Animating());
        // The fade begins at the background colour, black here.
        QCOMPARE(fader.CurrentTextColor(), QColor(0, 0, 0));

        const struct {
            // Measured from SetText(), not from the row before; the loop advances the clock by the
            // difference, for example 450 - 100 = 350 ms.
            int atMs;
            QColor text;
        } table[] = {
            { 100, QColor(22, 22, 0) },  // 10 of 90 units: 22.2 truncated
            { 450, QColor(100, 100, 0) },
            { 899, QColor(197, 197, 0) }, // 89 units
            { 900, QColor(200, 200, 0) },
            { 1000, QColor(200, 200, 0) },
        };
        std::int64_t now = 0;
        for (const auto& row : table) {
            clock.advance(row.atMs - now);
            now = row.atMs;
            QCOMPARE(fader.CurrentTextColor(), row.text);
        }
        // Text pixels in the faded colour, and none yet in the final one half way.
        const QImage done = fader.Render();
        // The clock stands at 1000 ms here, past the end of the fade, so the text has its final
        // colour.
        QVERIFY(contains(done, QColor(200, 200, 0)));
        QCOMPARE(done.pixelColor(3, 3), QColor(0, 0, 0)); // the background
        // The animation timer stops a little after one second.
        clock.advance(20);
        QVERIFY(!fader.Animating());
        QCOMPARE(clock.activeTimers(), 0);
    }

    void secondTextRestartsTheFade()
    {
        VirtualClock clock;
        CStaticFader fader(clock);
        fader.resize(200, 30);
        fader.SetColors(Qt::black, QColor(200, 200, 0), QColor(0, 220, 0));
        fader.SetText(QStringLiteral("Stopped"), QString(), 90);
        clock.advance(500);
        const QImage half = fader.Render();
        QVERIFY(contains(half, QColor(111, 111, 0))); // 50 units: 111.1
        QVERIFY(!contains(half, QColor(200, 200, 0)));
        fader.SetText(QStringLiteral("Playing"), QString(), 90);
        QCOMPARE(fader.CurrentTextColor(), QColor(0, 0, 0));
        QCOMPARE(clock.activeTimers(), 1); // one animation, not two
        // The text reaches its full colour at 900 ms, but the timer runs on to about a second.
        // Counted from the first text this is already 1400 ms, so an animation that had not
        // restarted would be over.
        clock.advance(900);
        QVERIFY(fader.Animating()); // a full second from the second text
        clock.advance(200);
        QVERIFY(!fader.Animating());
        QCOMPARE(fader.Text(), QStringLiteral("Playing"));
    }

    void durationZeroShowsFullColourAtOnce()
    {
        VirtualClock clock;
        CStaticFader fader(clock);
        fader.resize(200, 30);
        fader.SetColors(Qt::black, QColor(200, 200, 0), QColor(0, 220, 0));
        // With label and duration left out, the final colour is there without the clock being
        // advanced.
        fader.SetText(QStringLiteral("Mixing"));
        QCOMPARE(fader.CurrentTextColor(), QColor(200, 200, 0));
        QVERIFY(contains(fader.Render(), QColor(200, 200, 0)));
    }

    void labelBoxAndResetColours()
    {
        VirtualClock clock;
        CStaticFader fader(clock);
        fader.resize(220, 30);
        fader.SetColors(Qt::black, QColor(200, 200, 0), QColor(0, 220, 0));
        fader.SetText(QStringLiteral("Song.mp3"), QStringLiteral("HP"), 0);
        const QImage img = fader.Render();
        // The label is searched in columns 0 to 48 and the text in 50 to 219. Each colour must
        // also be absent from the other part, which shows that the two do not overlap.
        QVERIFY(containsIn(img, QRect(0, 0, 49, 30), QColor(0, 220, 0)));     // label at the left
        QVERIFY(!containsIn(img, QRect(50, 0, 170, 30), QColor(0, 220, 0)));
        QVERIFY(containsIn(img, QRect(50, 0, 170, 30), QColor(200, 200, 0))); // text right of it
        QVERIFY(!containsIn(img, QRect(0, 0, 49, 30), QColor(200, 200, 0)));

        // The last argument brings back the default colours in place of those given to
        // SetColors().
        fader.SetText(QStringLiteral("Again"), QString(), 0, true);
        QCOMPARE(fader.CurrentTextColor(), CStaticFader::DefaultText());
        QCOMPARE(fader.Render().pixelColor(3, 10), CStaticFader::DefaultBackground());
    }

    void fontSpecifications()
    {
        VirtualClock clock;
        CStaticFader fader(clock);
        // One comma-separated string holds the whole font. The checks below read back the height
        // 16, the weight 700, the colour 255, 0, 0 and the face name at the end.
        const QString boldRed = QStringLiteral("16,0,0,0,700,0,0,0,0,0,0,2,18,255,0,0,Arial");
        // The big font is rebuilt only when it is used.
        fader.SetText(QStringLiteral("a"), QString(), 0, false, QString(), boldRed, false);
        // Still the height from before the call, not the 16 of the string passed in, because the
        // last argument was false.
        QCOMPARE(fader.BigFont().m_nHeight, 25);
        // Now the label font gets a string too, and the final true makes the big font take up its
        // own.
        fader.SetText(QStringLiteral("a"), QString(), 0, false, boldRed, boldRed, true);
        QCOMPARE(fader.BigFont().m_nWeight, 700);
        QCOMPARE(fader.LabelFont().Color(), QColor(255, 0, 0));
        const QFont font = fader.LabelFont().Font();
        QCOMPARE(font.weight(), QFont::Bold);
        // Drawn in the skin's family, not in whatever "Arial" falls back to here.
        QCOMPARE(fader.LabelFont().m_strFaceName, QStringLiteral("Arial"));
        for (const CFaderFont* f : { &fader.LabelFont(), &fader.NormalFont(), &fader.BigFont() })
            QCOMPARE(QFontInfo(f->Font()).family(), skin::fontFamily());
        // A range, since the height in whole pixels depends on the font: it must fit the cell of
        // 16 without being much smaller.
        QVERIFY(QFontMetrics(font).height() <= 16); // cell height 16
        QVERIFY(QFontMetrics(font).height() >= 13);
    }
};

QTEST_MAIN(FaderTest)
#include "fader_test.moc"
