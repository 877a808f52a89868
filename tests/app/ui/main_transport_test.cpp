// The transport in the window: bitmaps clicked where a DJ clicks them, sliders moved,
// on the null card and virtual time.

#include "MainWindowRig.h"

#include "app/MainLayout.h"
#include "app/player/MainPlayer.h"
#include "audio/SoundBuffer.h"
#include "controls/CPositionSlider.h"
#include "controls/CStaticFader.h"
#include "controls/DigitDisplays.h"
#include "controls/ToolTipControls.h"
#include "playlists/PlayListModel.h"

#include <QtTest>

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
};

QTEST_MAIN(MainTransportTest)
#include "main_transport_test.moc"
