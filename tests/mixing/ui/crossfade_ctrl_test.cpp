// CCrossfadeCtrl on the offscreen platform: mouse drags through real events, the cursor,
// and choosing a preset from the right-click menu.

#include "controls/CBitmapMenu.h"
#include "mixing/CrossfadeModel.h"
#include "mixing/ui/CCrossfadeCtrl.h"
#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"
#include "support/TestHome.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>
#include <QtTest>

namespace {

void sendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), button, buttons, modifiers);
    QCoreApplication::sendEvent(&w, &e);
}

void drag(QWidget& w, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
}

QColor shown(QWidget& w, int x, int y)
{
    return w.grab().toImage().pixelColor(x, y);
}

} // namespace

class CrossfadeCtrlTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_store = std::make_unique<SettingsStore>(m_home->paths().settingsFile());
        m_model = std::make_unique<CrossfadeModel>(*m_store);
        m_ctrl = std::make_unique<CCrossfadeCtrl>(*m_model);
        m_ctrl->resize(150, 90);
        m_ctrl->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_ctrl.get()));
    }
    void cleanup()
    {
        m_ctrl.reset();
        m_model.reset();
        m_store.reset();
        m_home.reset();
    }

    void showsTheCurves()
    {
        QCOMPARE(shown(*m_ctrl, 20, 40), QColor(0, 0, 255));
        QCOMPARE(shown(*m_ctrl, 100, 40), QColor(255, 0, 0));
        QCOMPARE(shown(*m_ctrl, 20, 10), QColor(0, 0, 0));
        QCOMPARE(shown(*m_ctrl, 145, 85), QColor(0, 0, 0)); // beyond the curve area
    }

    void dragMovesTheKneeAndSetsTheCursor()
    {
        drag(*m_ctrl, { 20, 40 }, { 80, 20 });
        QCOMPARE(m_ctrl->cursor().shape(), Qt::SizeHorCursor);
        QCOMPARE(m_model->Curves().m_nOutKnee, 80);
        sendMouse(*m_ctrl, QEvent::MouseButtonRelease, { 80, 20 }, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(m_ctrl->cursor().shape(), Qt::ArrowCursor);
        // The fade now starts at column 80: row 50 at column 95.
        QCOMPARE(shown(*m_ctrl, 95, 50), QColor(0, 0, 255));
        QCOMPARE(shown(*m_ctrl, 110, 50), QColor(0, 0, 0));

        // A move without a button only changes the cursor.
        sendMouse(*m_ctrl, QEvent::MouseMove, { 30, 10 }, Qt::NoButton, Qt::NoButton);
        QCOMPARE(m_ctrl->cursor().shape(), Qt::ArrowCursor);
        sendMouse(*m_ctrl, QEvent::MouseMove, { 30, 40 }, Qt::NoButton, Qt::NoButton);
        QCOMPARE(m_ctrl->cursor().shape(), Qt::SizeHorCursor);
        QCOMPARE(m_model->Curves().m_nOutKnee, 80);
    }

    void dragWithShiftOrBesideTheLinesChangesNothing()
    {
        const CrossfadeCurves before = m_model->Curves();
        drag(*m_ctrl, { 20, 40 }, { 80, 20 }, Qt::ShiftModifier);
        QVERIFY(m_model->Curves() == before);
        sendMouse(*m_ctrl, QEvent::MouseButtonRelease, { 80, 20 }, Qt::LeftButton, Qt::NoButton);
        drag(*m_ctrl, { 60, 10 }, { 90, 75 });
        QVERIFY(m_model->Curves() == before);
    }

    // The right button on the control, pressed and released where a DJ does it: the menu
    // opens on the press under the mouse, and the release of that click chooses nothing.
    // A click on an item chooses it, and so does a press dragged onto an item.
    void presetMenuChoosesAndStoresAPreset()
    {
        QWindow* window = m_ctrl->windowHandle();
        const QPoint at(30, 30);
        const int before = m_model->Preset();
        QTest::mousePress(window, Qt::RightButton, {}, at);
        QPointer<CBitmapMenu> menu = m_ctrl->findChild<CBitmapMenu*>();
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->ItemCount(), 6);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(menu->CommandAt(i), 32775 + i);
        QTest::mouseRelease(window, Qt::RightButton, {}, at);
        QCOMPARE(m_model->Preset(), before);
        QVERIFY(menu && menu->isVisible());

        // Click CrossFade-1: the hard cut is shown and stored.
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->ItemRect(0).center());
        QCOMPARE(m_model->Preset(), 1);
        QCOMPARE(shown(*m_ctrl, 69, 75), QColor(0, 0, 255));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(menu.isNull());
        CRegistrySettings reg(*m_store);
        std::uint32_t stored = 0;
        QVERIFY(reg.OpenOrCreate(SettingsKeys::Crossfade));
        QVERIFY(reg.ReadDword("CrossfadeNumber", stored));
        QCOMPARE(stored, 1u);

        // Press, drag onto CrossFade-4, let go.
        QTest::mousePress(window, Qt::RightButton, {}, at);
        menu = m_ctrl->findChild<CBitmapMenu*>();
        QVERIFY(menu);
        const QPoint item = window->mapFromGlobal(menu->mapToGlobal(menu->ItemRect(3).center()));
        QTest::mouseMove(window, item);
        QTest::mouseRelease(window, Qt::RightButton, {}, item);
        QCOMPARE(m_model->Preset(), 4);
    }

    void menuShowsTheSidePictureAndEachPresetIcon()
    {
        std::unique_ptr<CBitmapMenu> menu(m_ctrl->CreatePresetMenu());
        const QImage img = menu->Render().convertToFormat(QImage::Format_RGB32);
        // Six items are taller than the 192-pixel picture: side colour above it.
        QVERIFY(menu->TotalHeight() > 192);
        QCOMPARE(img.pixelColor(5, 2), QColor(191, 191, 191));
        for (int i = 0; i < 6; ++i) {
            const QRect r = menu->ItemRect(i);
            const QImage icon = img.copy(r.left() + 20 + 2, r.top(), 32, 32);
            QCOMPARE(icon, curveIcon(*crossfadePreset(i + 1), 32));
        }
        QVERIFY(!m_ctrl->OnCommand(32774)); // the placeholder command is no preset
        QVERIFY(m_ctrl->OnCommand(32780));
        QCOMPARE(m_model->Preset(), 6);
    }

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<CrossfadeModel> m_model;
    std::unique_ptr<CCrossfadeCtrl> m_ctrl;
};

QTEST_MAIN(CrossfadeCtrlTest)
#include "crossfade_ctrl_test.moc"
