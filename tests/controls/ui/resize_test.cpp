// The proportional layout on a real window.

#include "controls/CResizeCtrl.h"

#include <QSizeGrip>
#include <QtTest>

namespace {

// A window at its design size with a library on the right (moves with the width,
// grows with the height), a play list on the left (grows with the width), a played
// list (grows both ways) and an effect button (moves down).
struct Window {
    QWidget window;
    QWidget* library = new QWidget(&window);
    QWidget* playList = new QWidget(&window);
    QWidget* played = new QWidget(&window);
    QWidget* effect = new QWidget(&window);
    QWidget* third = new QWidget(&window); // a part that does not divide 500 evenly
    CResizeCtrl resize;

    Window()
    {
        window.resize(800, 600);
        library->setGeometry(420, 40, 360, 400);
        playList->setGeometry(10, 40, 400, 180);
        played->setGeometry(10, 230, 400, 210);
        effect->setGeometry(10, 460, 40, 30);
        third->setGeometry(100, 100, 50, 50);
        resize.Create(&window, true, 500);
        resize.Add(library, 500, 0, 0, 500);
        resize.Add(playList, 0, 0, 500, 0);
        resize.Add(played, 0, 0, 500, 500);
        resize.Add(effect, 0, 500, 0, 0);
        resize.Add(third, 167, 167, 333, 333);
        // Shown: a hidden window gets its resize events only when it is shown.
        window.show();
    }
};

} // namespace

class ResizeTest : public QObject {
    Q_OBJECT
private slots:
    void controlsFollowTheWindow()
    {
        Window w;
        w.window.resize(900, 700); // +100 each way
        QCOMPARE(w.library->geometry(), QRect(520, 40, 360, 500));
        QCOMPARE(w.playList->geometry(), QRect(10, 40, 500, 180));
        QCOMPARE(w.played->geometry(), QRect(10, 230, 500, 310));
        QCOMPARE(w.effect->geometry(), QRect(10, 560, 40, 30));
        // 100 * 167 / 500 = 33.4 and 100 * 333 / 500 = 66.6: whole pixels now, the rest carried.
        QCOMPARE(w.third->geometry(), QRect(133, 133, 116, 116));
    }

    void thousandSmallStepsEqualOneLarge()
    {
        Window steps, once;
        for (int i = 1; i <= 1000; ++i)
            steps.window.resize(800 + i, 600 + i);
        once.window.resize(1800, 1600);
        for (auto [a, b] : { std::pair { steps.library, once.library }, { steps.playList, once.playList },
                             { steps.played, once.played }, { steps.effect, once.effect },
                             { steps.third, once.third } })
            QCOMPARE(a->geometry(), b->geometry());
        QCOMPARE(steps.library->x(), 1420);
        // And back down to the design size, step by step: everything where it started.
        for (int i = 999; i >= 0; --i)
            steps.window.resize(800 + i, 600 + i);
        QCOMPARE(steps.third->geometry(), QRect(100, 100, 50, 50));
        QCOMPARE(steps.library->geometry(), QRect(420, 40, 360, 400));
    }

    void invalidItemsRefused()
    {
        Window w;
        QVERIFY(!w.resize.Add(nullptr, 0, 0, 0, 0));
        QVERIFY(!w.resize.Add(w.library, 300, 0, 201, 0));
        QVERIFY(!w.resize.Add(w.library, 0, 0, 0, 501));
        QVERIFY(w.resize.Add(new QWidget(&w.window), 250, 250, 250, 250));
    }

    void minimumIsTheDesignSize()
    {
        Window w;
        w.resize.SetMinTrackSizeToCurrent();
        QCOMPARE(w.window.minimumSize(), QSize(800, 600));
        w.window.resize(700, 500);
        QCOMPARE(w.window.size(), QSize(800, 600));
        QCOMPARE(w.library->x(), 420);
        w.resize.SetMaxTrackSize(QSize(1000, -1)); // height left to the system
        QCOMPARE(w.window.maximumSize(), QSize(1000, QWIDGETSIZE_MAX));
    }

    void gripInTheCorner()
    {
        Window w;
        w.resize.SetGripEnabled(true);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto* grip = w.window.findChild<QSizeGrip*>();
        QVERIFY(grip);
        QVERIFY(grip->isVisible());
        QCOMPARE(grip->geometry().bottomRight(), QPoint(799, 599));
        w.window.resize(900, 650);
        QCOMPARE(grip->geometry().bottomRight(), QPoint(899, 649));
        QCOMPARE(grip->geometry(), w.resize.GripRect());
        w.resize.SetGripEnabled(false);
        QVERIFY(!grip->isVisible());
    }

    void disabledStopsFollowingAndRestoresAFixedSize()
    {
        QWidget window;
        window.setFixedSize(300, 200);
        auto* child = new QWidget(&window);
        child->setGeometry(10, 10, 50, 50);
        window.show();
        CResizeCtrl resize;
        QVERIFY(resize.Create(&window, true, 500));
        resize.Add(child, 500, 0, 0, 0);
        window.resize(350, 200); // resizable now
        QCOMPARE(window.size(), QSize(350, 200));
        QCOMPARE(child->x(), 60);
        resize.Enable(false);
        QCOMPARE(window.size(), QSize(300, 200));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(child->x(), 60); // no longer followed
    }
};

QTEST_MAIN(ResizeTest)
#include "resize_test.moc"
