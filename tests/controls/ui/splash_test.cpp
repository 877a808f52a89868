// The shaped splash window.

#include "controls/CShapedSplash.h"
#include "resources/Resources.h"

#include <QMouseEvent>
#include <QtTest>

namespace {

// Drives real CShapedSplash windows and checks what a user would see: the outline cut from one
// bitmap, the picture painted from the other, refusal when a bitmap is missing, and movement by
// dragging. Each test builds its own window and calls Create before looking at it, so no state
// passes between tests. The drag test feeds synthetic mouse events through sendMouse, which works
// out the screen position from where the window is at that moment. The same local point therefore
// means a different screen point once the window has moved.
void sendMouse(QWidget& w, QEvent::Type type, const QPoint& local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(local), QPointF(w.mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

} // namespace

class SplashTest : public QObject {
    Q_OBJECT
private slots:
    void shapedByItsMask()
    {
        CShapedSplash splash;
        QVERIFY(splash.Create(QStringLiteral("Spinhall"), QRect(0, 0, 521, 336), res::kSplashShape,
                              res::kSplashPicture));
        QCOMPARE(splash.size(), QSize(521, 336));
        QCOMPARE(splash.windowTitle(), QStringLiteral("Spinhall"));
        const QImage shape = res::bitmap(res::kSplashShape);
        const QRegion region = splash.mask();
        int checked = 0;
        // Samples every seventh pixel: 48 rows by 75 columns, 3600 points, which is why the count
        // below must exceed 3000.
        for (int y = 0; y < 336; y += 7)
            for (int x = 0; x < 521; x += 7) {
                // The mask drops the alpha byte, so black counts as outside the window whatever
                // its alpha.
                const bool black = (shape.pixel(x, y) & 0xffffff) == 0;
                QVERIFY2(region.contains(QPoint(x, y)) == !black, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                ++checked;
            }
        QVERIFY(checked > 3000);
        QVERIFY(!region.contains(QPoint(0, 0)));     // a corner outside the record and sleeve
        QVERIFY(!region.contains(QPoint(168, 169))); // the spindle hole
        QVERIFY(region.contains(QPoint(400, 169)));
    }

    void paintedWithItsPicture()
    {
        CShapedSplash splash;
        QVERIFY(splash.Create(QStringLiteral("Spinhall"), QRect(0, 0, 521, 336), res::kSplashShape,
                              res::kSplashPicture));
        // pixel() returns alpha too, so the grab is converted to an opaque format before whole
        // values are compared.
        const QImage shown = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage picture = res::bitmap(res::kSplashPicture);
        for (const QPoint p : { QPoint(400, 100), QPoint(100, 169), QPoint(300, 250) })
            QCOMPARE(shown.pixel(p), picture.pixel(p));
    }

    void missingBitmapsRefused()
    {
        // Each call pairs one unknown id with one good id, so both bitmaps are shown to be
        // required.
        CShapedSplash splash;
        QVERIFY(!splash.Create(QStringLiteral("Spinhall"), QRect(0, 0, 521, 336), 9999, res::kSplashPicture));
        QVERIFY(!splash.Create(QStringLiteral("Spinhall"), QRect(0, 0, 521, 336), res::kSplashShape, 9999));
    }

    void draggedAnywhere()
    {
        CShapedSplash splash;
        QVERIFY(splash.Create(QStringLiteral("Spinhall"), QRect(0, 0, 521, 336), res::kSplashShape,
                              res::kSplashPicture));
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        splash.move(100, 80);
        // Read back rather than assumed to be (100, 80), so the expected positions hold even if
        // the window system places the window elsewhere.
        const QPoint start = splash.pos();
        const QPoint press(400, 120);
        sendMouse(splash, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        // The pointer is now (30, 20) from the press, and the window follows. The next move is
        // given from the moved window, so its (5, -10) adds to this one: 30 + 5 = 35 and 20 - 10 =
        // 10.
        sendMouse(splash, QEvent::MouseMove, press + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
        // Mouse coordinates are relative to the moved window now.
        sendMouse(splash, QEvent::MouseMove, press + QPoint(5, -10), Qt::NoButton, Qt::LeftButton);
        // From the window's latest place this maps to a screen point another (5, -10) further on,
        // so the check below also shows that a release moves nothing.
        sendMouse(splash, QEvent::MouseButtonRelease, press + QPoint(5, -10), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(splash.pos(), start + QPoint(35, 10));
        // A move without the button held after release does nothing.
        sendMouse(splash, QEvent::MouseMove, press + QPoint(50, 50), Qt::NoButton, Qt::NoButton);
        QCOMPARE(splash.pos(), start + QPoint(35, 10));
    }
};

QTEST_MAIN(SplashTest)
#include "splash_test.moc"
