// Splitter bars: limits, layout on both sides, the ways a drag ends.

#include "controls/CSplitBar.h"

#include <QDialog>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest>

namespace {

void sendMouse(QWidget& w, QEvent::Type type, const QPoint& local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(local), QPointF(w.mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

// Presses the bar, moves the mouse by each delta in turn (relative to the press).
void dragBy(CSplitBar& bar, const QList<int>& deltas, bool vertical)
{
    const QPoint press(1, 5);
    sendMouse(bar, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    for (int d : deltas) {
        // The bar has not moved yet: local positions stay relative to where it was.
        const QPoint at = press + (vertical ? QPoint(d, 0) : QPoint(0, d));
        sendMouse(bar, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    }
}

void release(CSplitBar& bar)
{
    sendMouse(bar, QEvent::MouseButtonRelease, QPoint(1, 5), Qt::LeftButton, Qt::NoButton);
}

// A main window at its design size: play list over played list on the left, the
// library and its tools on the right.
struct Window {
    QWidget window;
    QWidget* playList = new QWidget(&window);
    QWidget* played = new QWidget(&window);
    QWidget* library = new QWidget(&window);
    QWidget* columnButton = new QWidget(&window); // fixed, 15 right of the bar
    QWidget* tagLabel = new QWidget(&window);     // fixed, 1 right of the bar
    CHSplitBar* hbar = new CHSplitBar(&window, 1171);
    CVSplitBar* vbar = new CVSplitBar(&window, 1072);

    Window()
    {
        window.resize(920, 600);
        playList->setGeometry(10, 40, 400, 180);
        hbar->setGeometry(10, 221, 400, 4);
        played->setGeometry(10, 226, 400, 300);
        vbar->setGeometry(411, 40, 4, 486);
        library->setGeometry(416, 60, 484, 466); // right edge 900 (exclusive)
        columnButton->setGeometry(430, 40, 49, 26);
        tagLabel->setGeometry(416, 530, 80, 20);

        hbar->AddBefore(playList);
        hbar->AddAfter(played);
        hbar->SetMinimums(153, 0);

        vbar->AddBefore(playList);
        vbar->AddBefore(hbar);
        vbar->AddBefore(played);
        vbar->AddAfter(library);
        vbar->AddAfterFixed(columnButton, 15);
        vbar->AddAfterFixed(tagLabel);
        vbar->SetMinimums(340, 265);
        window.show();
    }
};

} // namespace

class SplitBarTest : public QObject {
    Q_OBJECT
private slots:
    void verticalBarLimitsAndLayout()
    {
        Window w;
        QSignalSpy moved(w.vbar, &CSplitBar::moved);
        const split::Range range = w.vbar->AllowedRange();
        QCOMPARE(range.low, 10 + 340 + 1);
        QCOMPARE(range.high, 900 - 265 - 1);

        // Far to the left: the bar stops where the play list keeps 340.
        dragBy(*w.vbar, { -30, -200 }, true);
        QVERIFY(w.vbar->Dragging());
        QCOMPARE(w.vbar->x(), 411); // nothing moves before the drag ends
        release(*w.vbar);
        QVERIFY(!w.vbar->Dragging());
        QCOMPARE(w.vbar->x(), 351);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(0).toInt(), -60);
        QCOMPARE(moved.at(0).at(1).toInt(), 1072);
        // Before: same left edge, ending one pixel before the bar.
        QCOMPARE(w.playList->geometry(), QRect(10, 40, 340, 180));
        QCOMPARE(w.played->geometry(), QRect(10, 226, 340, 300));
        QCOMPARE(w.hbar->geometry(), QRect(10, 221, 340, 4));
        // After: one pixel past the bar keeping the right edge, or at the fixed offset.
        QCOMPARE(w.library->geometry(), QRect(356, 60, 544, 466));
        QCOMPARE(w.columnButton->geometry(), QRect(355 + 15, 40, 49, 26));
        QCOMPARE(w.tagLabel->geometry(), QRect(356, 530, 80, 20));

        // Far to the right: the library keeps 265 from the bar's far edge.
        dragBy(*w.vbar, { 500 }, true);
        release(*w.vbar);
        QCOMPARE(w.vbar->x() + w.vbar->width(), 900 - 265 - 1);
        QCOMPARE(w.library->geometry(), QRect(900 - 265, 60, 265, 466));
        QCOMPARE(moved.count(), 2);
    }

    void horizontalBar()
    {
        Window w;
        QSignalSpy moved(w.hbar, &CSplitBar::moved);
        QCOMPARE(w.hbar->AllowedRange().low, 40 + 153 + 1);
        QCOMPARE(w.hbar->AllowedRange().high, 526 - 1); // the played list's bottom, minimum 0
        dragBy(*w.hbar, { 100 }, false);
        release(*w.hbar);
        QCOMPARE(w.hbar->y(), 321);
        QCOMPARE(w.playList->geometry(), QRect(10, 40, 400, 280));
        QCOMPARE(w.played->geometry(), QRect(10, 326, 400, 200));
        dragBy(*w.hbar, { -1000 }, false);
        release(*w.hbar);
        QCOMPARE(w.hbar->y(), 194);
        QCOMPARE(w.playList->height(), 153);
        QCOMPARE(moved.count(), 2);
        QCOMPARE(moved.at(1).at(0).toInt(), 194 - 321);
        QCOMPARE(moved.at(1).at(1).toInt(), 1171);
    }

    void escapeAndRightButtonEndWhereTheCopyIs()
    {
        Window w;
        QSignalSpy moved(w.vbar, &CSplitBar::moved);
        dragBy(*w.vbar, { 20, 40 }, true);
        QTest::keyClick(w.vbar, Qt::Key_Escape);
        QVERIFY(!w.vbar->Dragging());
        QCOMPARE(w.vbar->x(), 451);
        QCOMPARE(moved.count(), 1);

        dragBy(*w.vbar, { -25 }, true);
        sendMouse(*w.vbar, QEvent::MouseButtonPress, QPoint(1, 5), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
        QVERIFY(!w.vbar->Dragging());
        QCOMPARE(w.vbar->x(), 426);
        QCOMPARE(moved.count(), 2);
        release(*w.vbar); // the left button's release afterwards changes nothing
        QCOMPARE(w.vbar->x(), 426);
        QCOMPARE(moved.count(), 2);
    }

    void releaseWithoutMovingChangesNothing()
    {
        Window w;
        QSignalSpy moved(w.vbar, &CSplitBar::moved);
        const QRect library = w.library->geometry();
        dragBy(*w.vbar, {}, true);
        release(*w.vbar);
        dragBy(*w.vbar, { 30, 0 }, true); // there and back
        release(*w.vbar);
        QCOMPARE(moved.count(), 0);
        QCOMPARE(w.vbar->x(), 411);
        QCOMPARE(w.library->geometry(), library);
        QCOMPARE(w.playList->geometry(), QRect(10, 40, 400, 180));
    }

    void noDragWithoutRoom()
    {
        Window w;
        w.vbar->SetMinimums(500, 500);
        QVERIFY(!w.vbar->AllowedRange().allowsDrag());
        dragBy(*w.vbar, { -50 }, true);
        QVERIFY(!w.vbar->Dragging());
        release(*w.vbar);
        QCOMPARE(w.vbar->x(), 411);
    }

    void noDragWhileAnotherWindowHasTheMouse()
    {
        Window w;
        QWidget other;
        other.show();
        other.grabMouse();
        dragBy(*w.vbar, { -50 }, true);
        QVERIFY(!w.vbar->Dragging());
        other.releaseMouse();
    }

    // A box opening during a drag (a song that could not be found, from the main player)
    // ends the drag where the copy is and lets go of the mouse and the keyboard before
    // the box takes input: the box must answer its own clicks.
    void aBoxOpeningEndsTheDragAndItsGrab()
    {
        Window w;
        QSignalSpy moved(w.vbar, &CSplitBar::moved);
        dragBy(*w.vbar, { -30 }, true);
        QVERIFY(w.vbar->Dragging());
        QCOMPARE(QWidget::mouseGrabber(), w.vbar);

        QDialog box(&w.window);
        QWidget* mouseWhileOpen = w.vbar;
        QWidget* keyboardWhileOpen = w.vbar;
        QTimer::singleShot(0, &box, [&] {
            mouseWhileOpen = QWidget::mouseGrabber();
            keyboardWhileOpen = QWidget::keyboardGrabber();
            box.reject();
        });
        box.exec();
        QVERIFY(!mouseWhileOpen);
        QVERIFY(!keyboardWhileOpen);
        QVERIFY(!w.vbar->Dragging());
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(0).toInt(), -30);
        // The release that comes after the box does nothing more.
        release(*w.vbar);
        QCOMPARE(moved.count(), 1);
    }
};

QTEST_MAIN(SplitBarTest)
#include "splitbar_test.moc"
