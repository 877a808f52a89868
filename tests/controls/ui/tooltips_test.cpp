// Controls carrying their own tooltip.

#include "controls/ToolTipControls.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

namespace {

// Checks the tooltip text that button, slider and static controls carry: replacement, wrapping to
// a pixel width, switching off, escaping and display on hover. Text goes in through SetToolTip and
// is mostly read back through Qt's own toolTip(), which is what Qt shows. The two long sentences
// here feed the wrapping tests, and widestLine measures the result in the tooltip font.
const QString kDuck = QStringLiteral(
    "This controls how much the volume of the main player will lower when a soundeffect is played.");
const QString kEffects = QStringLiteral("Drag mp3s from the mp3 list onto any of the soundeffect buttons to set "
                                        "them. The buttons will stay set for the next time you open Spinhall.");

// Gives the width in pixels of the longest line. It must measure with QToolTip's font, not the
// control's, since that is the font the tip is drawn in; empty text gives 0.
int widestLine(const QString& text)
{
    const QFontMetrics fm(QToolTip::font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

} // namespace

class ToolTipsTest : public QObject {
    Q_OBJECT
private slots:
    void setTwiceKeepsOneToolWithTheLatestText()
    {
        CToolTipButton button;
        QCOMPARE(button.ToolTip().ToolCount(), 0);
        button.SetToolTip(QStringLiteral("Empty"), true);
        button.SetToolTip(QStringLiteral("/music/fx/airhorn.mp3"), true);
        // The second call must replace the first text, not add another tool beside it.
        QCOMPARE(button.ToolTip().ToolCount(), 1);
        QCOMPARE(button.ToolTip().Text(), QStringLiteral("/music/fx/airhorn.mp3"));
        QCOMPARE(button.toolTip(), QStringLiteral("/music/fx/airhorn.mp3"));
    }

    void tipsWrapToTheClassWidth()
    {
        CToolTipSlider slider(Qt::Vertical);
        slider.SetToolTip(kDuck);
        // Without a break, the width check below would say nothing about wrapping.
        QVERIFY(slider.toolTip().contains(QLatin1Char('\n')));
        QVERIFY(widestLine(slider.toolTip()) <= CToolTipSlider::kWidthLimit);
        // Turning breaks back into spaces must restore the sentence exactly, so wrapping may only
        // swap a space for a break and never split or drop a word.
        QCOMPARE(QString(slider.toolTip()).replace(QLatin1Char('\n'), QLatin1Char(' ')), kDuck);

        CToolTipStatic label;
        label.SetToolTip(kEffects);
        QVERIFY(widestLine(label.toolTip()) <= CToolTipStatic::kWidthLimit);
        // Fails if the static control used the slider's narrower limit, which the check above
        // alone would let through.
        QVERIFY(widestLine(label.toolTip()) > CToolTipSlider::kWidthLimit); // wider lines than a slider's
        QCOMPARE(QString(label.toolTip()).replace(QLatin1Char('\n'), QLatin1Char(' ')), kEffects);

        CToolTipButton button; // no limit: one line
        button.SetToolTip(kEffects);
        QCOMPARE(button.toolTip(), kEffects);
    }

    void deactivatedTipShowsNothing()
    {
        CToolTipStatic label;
        // Switched off, the control must hold no Qt tooltip at all, or Qt would still show it on
        // hover. Setting the same text as active brings it back.
        label.SetToolTip(QStringLiteral("Click start to mark start point."), false);
        QVERIFY(!label.ToolTip().Active());
        QVERIFY(label.toolTip().isEmpty());
        label.SetToolTip(QStringLiteral("Click start to mark start point."), true);
        QVERIFY(!label.toolTip().isEmpty());
    }

    void pathThatLooksLikeMarkupIsShownAsItStands()
    {
        CToolTipButton button;
        // Qt guesses whether a tooltip is rich text, and the <b> in this path would make it one:
        // the tags would vanish and the name turn bold. Escaping keeps the path readable as typed.
        const QString path = QStringLiteral("/music/<b>loud</b>/a&b.mp3");
        button.SetToolTip(path);
        QVERIFY(button.toolTip().contains(QStringLiteral("&lt;b&gt;")));
        QVERIFY(button.toolTip().contains(QStringLiteral("&amp;")));
    }

    void hoverShowsTheTip()
    {
        CToolTipSlider slider(Qt::Horizontal);
        slider.resize(120, 24);
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
        slider.SetToolTip(QStringLiteral("This controls the output stereo panning."));
        // Sending the help event directly avoids moving a real pointer and waiting for the hover
        // delay.
        QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), slider.mapToGlobal(QPoint(10, 10)));
        QCoreApplication::sendEvent(&slider, &help);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), slider.toolTip());
        // The tip is shared by the whole application, so it is put away rather than left on
        // screen.
        QToolTip::hideText();
    }
};

QTEST_MAIN(ToolTipsTest)
#include "tooltips_test.moc"
