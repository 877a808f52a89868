// The BPM counter dialog on the offscreen platform, its taps timed by a virtual clock.

#include "controls/CBitmapButton.h"
#include "mixing/ui/CBpmDialog.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QTimer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QtTest>

namespace {

// The hooks capture this, so a log must stay where it is and outlive the dialog that calls them.
// The tests therefore declare it before the dialog, which is then destroyed first.
struct HookLog {
    int starts = 0;
    int stops = 0;
    QList<int> handedOver;

    BpmCounterHooks hooks()
    {
        return { [this] { ++starts; }, [this] { ++stops; }, [this](int bpm) { handedOver.append(bpm); } };
    }
};

// Sends one tap more than there are gaps, because the first comes before the clock moves. Gaps of
// 400 and 600 give taps at 0, 400 and 1000 ms, and an empty list gives a single tap.
void tapEvery(CBpmDialog& dlg, VirtualClock& clock, std::initializer_list<int> gapsMs)
{
    QTest::keyClick(&dlg, Qt::Key_Space);
    for (int gap : gapsMs) {
        clock.advance(gap);
        QTest::keyClick(&dlg, Qt::Key_Space);
    }
}

} // namespace

class BpmDialogTest : public QObject {
    Q_OBJECT
private slots:
    void tapsAverageAndOkHandsTheResultOver()
    {
        VirtualClock clock;
        HookLog log;
        CBpmDialog dlg(clock, log.hooks(), true);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("       Tap spacebar to the beat"));
        dlg.show();
        QCOMPARE(log.starts, 1);
        // The average is taken over the tempo of each gap, not over the gap lengths: 400 ms is 150
        // BPM and 600 ms is 100, which makes 125. Averaging the lengths first would give 500 ms
        // and so 120.
        tapEvery(dlg, clock, { 400, 600 });
        QVERIFY(dlg.isVisible()); // the space bar never pressed a button
        QCOMPARE(dlg.Counter().Average(), 125);
        QCOMPARE(dlg.Counter().Display(), (BpmDigits { 1, 2, 5 }));
        // Return has to accept the dialog, hand the average over once and stop the headphone
        // player once.
        QTest::keyClick(&dlg, Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(log.handedOver, QList<int>({ 125 }));
        QCOMPARE(log.stops, 1);
    }

    // The title bar has room for the whole caption beside the window's buttons, as the
    // style lays a title bar out, rather than showing "...".
    void theCaptionFitsItsTitleBar()
    {
        VirtualClock clock;
        HookLog log;
        CBpmDialog dlg(clock, log.hooks(), false);
        dlg.show();
        QStyleOptionTitleBar bar;
        bar.initFrom(&dlg);
        bar.rect = QRect(0, 0, dlg.width(), 22);
        bar.text = dlg.windowTitle();
        // Every button the bar can carry is asked for, so the label rectangle is what remains of
        // the dialog's width in the tightest layout.
        bar.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                            | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
        const QRect label = dlg.style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, &dlg);
        QVERIFY2(label.width() >= dlg.fontMetrics().horizontalAdvance(dlg.windowTitle()),
                 qPrintable(QStringLiteral("%1 of %2").arg(label.width()).arg(dlg.width())));
    }

    void resetThenOkHandsOverTheAverageFromBeforeTheReset()
    {
        VirtualClock clock;
        HookLog log;
        CBpmDialog dlg(clock, log.hooks(), true);
        dlg.show();
        // Three equal gaps of 500 ms give 60000 / 500 = 120 BPM, the value expected after the
        // reset.
        tapEvery(dlg, clock, { 500, 500, 500 });
        // Reset clears the digits, but the average from before it must survive for OK to hand
        // over, as no new taps follow.
        QTest::mouseClick(dlg.ResetButton(), Qt::LeftButton);
        QCOMPARE(dlg.Counter().Display(), (BpmDigits { 0, 0, 0 }));
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        QCOMPARE(log.handedOver, QList<int>({ 120 }));
        QCOMPARE(log.stops, 1);
    }

    // The number picks the way out in the test below: 0 calls OnOK, 1 sends Escape and anything
    // else closes the window.
    void closingWithoutAnAverageHandsNothingOver_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("OK after a single tap") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close box") << 2;
    }
    void closingWithoutAnAverageHandsNothingOver()
    {
        QFETCH(int, how);
        VirtualClock clock;
        HookLog log;
        CBpmDialog dlg(clock, log.hooks(), false);
        dlg.show();
        QCOMPARE(log.starts, 0); // BPMPlay off: the headphone song is not started
        if (how == 0) {
            // A single tap has no gap to measure, so even an accepted dialog has nothing to hand
            // over.
            tapEvery(dlg, clock, {});
            dlg.OnOK();
        } else {
            tapEvery(dlg, clock, { 500 }); // an average exists but is not taken
            if (how == 1)
                QTest::keyClick(&dlg, Qt::Key_Escape);
            else
                dlg.close();
        }
        QVERIFY(!dlg.isVisible());
        QVERIFY(log.handedOver.isEmpty());
        QCOMPARE(log.stops, 1); // the headphone player stops however the dialog ends
    }

    void refusesWithoutAHeadphoneSong()
    {
        VirtualClock clock;
        ScriptedMessages messages;
        AppSettings settings; // BPMPlay on
        HookLog log;
        // The fourth argument is true when the headphone player has no song. The call must then
        // return false after one message, without running the start hook.
        QVERIFY(!OpenBpmCounter(clock, messages, settings, true, log.hooks(), nullptr));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, QStringLiteral("You must select a song from the list first!"));
        QCOMPARE(messages.shown[0].caption, QStringLiteral("Spinhall"));
        QCOMPARE(messages.shown[0].icon, MsgIcon::Information);
        QCOMPARE(log.starts, 0);
    }

    void opensModallyWhenTheHeadphonePlayerHasASong()
    {
        VirtualClock clock;
        ScriptedMessages messages;
        AppSettings settings;
        HookLog log;
        // Queued before the call below because that call blocks in the dialog's own event loop,
        // where the timer fires. Without the Escape sent from there the test would never get past
        // it.
        QTimer::singleShot(0, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                QTest::keyClick(w, Qt::Key_Escape);
        });
        // True means that the dialog was opened, not that it was accepted: it is cancelled here
        // and the result is still true.
        QVERIFY(OpenBpmCounter(clock, messages, settings, false, log.hooks(), nullptr));
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(log.starts, 1);
        QCOMPARE(log.stops, 1);
    }
};

QTEST_MAIN(BpmDialogTest)
#include "bpm_dialog_test.moc"
