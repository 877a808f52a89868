// The transport in the window: bitmaps clicked where a DJ clicks them, sliders moved,
// on the null card and virtual time.

#include "MainWindowRig.h"

#include "app/BitmapStatics.h"
#include "app/MainLayout.h"
#include "app/player/MainPlayer.h"
#include "audio/SoundBuffer.h"
#include "controls/CBitmapButton.h"
#include "controls/CPositionSlider.h"
#include "controls/CStaticFader.h"
#include "controls/DigitDisplays.h"
#include "controls/ToolTipControls.h"
#include "playlists/PlayListModel.h"

#include <QtTest>

namespace {

enum class BoxFrom { PlayMissingSong, PlayWithoutCard, RefreshYes, BpmCounterWithoutSong };

// A press and release where a user makes them: through the window system, at a point of
// the window's client area.
void pressAt(CMainDialog& window, QPoint at)
{
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
}
void clickAt(CMainDialog& window, QPoint at)
{
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
}
QPoint centreOf(const QWidget& control)
{
    return control.geometry().center();
}

} // namespace

Q_DECLARE_METATYPE(BoxFrom)

class MainTransportTest : public QObject {
    Q_OBJECT

private slots:
    void playPitchMixLengthDuckAndStop()
    {
        MainWindowRig rig;
        rig.addSong("first.mp3", { "First", "Artist", "Album", 128, 0 });
        rig.addSong("second.mp3", { "Second", "Artist", "Album", 130, 0 });
        CMainDialog& window = rig.start();
        MainPlayer& player = window.player();

        // Play with an empty play list: a random song starts on deck A.
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPlayClick);
        QCOMPARE(window.statusFader()->Text(), QStringLiteral("Playing"));
        QVERIFY(player.m_bPlayLit);
        QVERIFY(player.m_bCurrentDeckA);
        QVERIFY(player.DeckChannel(Deck::A).IsLoaded());
        QVERIFY(window.pitchSlider()->isEnabled());
        rig.clock.advance(1000);
        QVERIFY(window.positionSlider()->value() >= 900);

        // The pitch slider moves the current deck's rate; the display shows the change.
        window.pitchSlider()->setValue(1000);
        QCOMPARE(player.DeckChannel(Deck::A).Buffer()->Frequency(), 48510u);
        QCOMPARE(window.pitchDisplay()->Value(), 8.0);

        window.mixLengthSlider()->setValue(10);
        QCOMPARE(window.settings().StartMixTime, 12u);
        QCOMPARE(player.Mix().MixStep(), 66);
        rig.control<QSlider>(1188)->setValue(55);
        QCOMPARE(window.settings().Att, 55u);

        // Dragging the thumb stops it following; letting go seeks there.
        CPositionSlider* position = window.positionSlider();
        position->setSliderDown(true);
        position->setSliderPosition(2000);
        QVERIFY(!player.m_bFollowPosition);
        position->setSliderDown(false);
        QVERIFY(player.m_bFollowPosition);
        rig.clock.advance(100);
        QVERIFY2(position->value() >= 2000 && position->value() < 2200, qPrintable(QString::number(position->value())));

        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kStopClick);
        QCOMPARE(window.statusFader()->Text(), QStringLiteral("Stopped"));
        QVERIFY(!player.m_bPlayerOn);
        QVERIFY(!player.m_bPlayLit);
        QCOMPARE(position->value(), 0);
    }

    void pauseNeedsPlayAndResumesTheSameSong()
    {
        MainWindowRig rig;
        rig.addSong("only.mp3", { "Only", "Artist", "Album", 120, 0 });
        CMainDialog& window = rig.start();
        MainPlayer& player = window.player();

        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPauseClick);
        QVERIFY(!player.m_bPauseLit);

        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPlayClick);
        rig.clock.advance(500);
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPauseClick);
        QCOMPARE(window.statusFader()->Text(), QStringLiteral("Paused"));
        const PcmBytes at = player.DeckChannel(Deck::A).Played();
        rig.clock.advance(500);
        QCOMPARE(player.DeckChannel(Deck::A).Played(), at);
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPlayClick);
        QVERIFY(player.m_bCurrentDeckA);
        rig.clock.advance(300);
        QVERIFY(player.DeckChannel(Deck::A).Played() > at);
    }

    // Each box a transport press or a button opens takes the mouse: a click on its button
    // answers it, and the next box after it does too (no grab is left behind).
    void everyBoxAnswersTheMouse_data()
    {
        QTest::addColumn<BoxFrom>("from");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QMessageBox::StandardButton>("button");
        QTest::newRow("Play on a missing song") << BoxFrom::PlayMissingSong << "/nowhere/gone.mp3 could not be found"
                                                << QMessageBox::Ok;
        QTest::newRow("Play without a sound card") << BoxFrom::PlayWithoutCard << "There is no soundcard assigned"
                                                   << QMessageBox::No;
        QTest::newRow("Refresh, Yes") << BoxFrom::RefreshYes << "This will refresh the whole song database"
                                      << QMessageBox::Yes;
        QTest::newRow("BPM counter without a song") << BoxFrom::BpmCounterWithoutSong << "You must select a song"
                                                    << QMessageBox::Ok;
    }
    void everyBoxAnswersTheMouse()
    {
        QFETCH(BoxFrom, from);
        QFETCH(QString, text);
        QFETCH(QMessageBox::StandardButton, button);
        const QByteArray audio = qgetenv("SPINHALL_AUDIO");
        if (from == BoxFrom::PlayWithoutCard)
            qputenv("SPINHALL_AUDIO", "wav:/proc/no-such-folder"); // no card opens there
        MainWindowRig rig(MainWindowRig::Boxes::Real);
        rig.addSong("only.mp3", { "Only", "Artist", "Album", 120, 0 });
        BoxUser user;
        CMainDialog& window = rig.start();
        qputenv("SPINHALL_AUDIO", audio);
        // A card that does not open is reported at start-up: not this test's box.
        user.texts.clear();
        user.unexpected = 0;

        switch (from) {
        case BoxFrom::PlayMissingSong:
            window.playListModel().InsertEntry(0, { QStringLiteral("/nowhere/gone.mp3"), kTagDroppedFile });
            [[fallthrough]];
        case BoxFrom::PlayWithoutCard:
            user.answerNext(button, window.windowHandle(), mainlayout::kPlayClick);
            pressAt(window, mainlayout::kPlayClick);
            break;
        case BoxFrom::RefreshYes:
            user.answerNext(button);
            clickAt(window, centreOf(*window.transportBitmap(int(TransportButton::Refresh))));
            QVERIFY(rig.clock.advanceUntil([&] { return !window.library().IsScanning() && window.isVisible(); },
                                           10000, 10));
            break;
        case BoxFrom::BpmCounterWithoutSong:
            user.answerNext(button);
            clickAt(window, centreOf(*window.controls().bpmCounter));
            break;
        }
        QCOMPARE(user.texts.size(), 1);
        QVERIFY2(user.texts[0].startsWith(text), qPrintable(user.texts[0]));
        QCOMPARE(user.ignored, 0);
        QCOMPARE(user.unexpected, 0);
        QVERIFY(!QWidget::mouseGrabber());
        for (CTransportBitmap* bitmap : window.controls().transport)
            QVERIFY2(!bitmap->IsDown(), qPrintable(bitmap->objectName()));

        // The next box takes the mouse as well.
        user.answerNext(QMessageBox::Ok);
        clickAt(window, centreOf(*window.controls().bpmCounter));
        QCOMPARE(user.texts.size(), 2);
        QCOMPARE(user.ignored, 0);
        QCOMPARE(user.unexpected, 0);
    }
};

QTEST_MAIN(MainTransportTest)
#include "main_transport_test.moc"
