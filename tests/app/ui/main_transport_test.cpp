// The transport in the window: bitmaps clicked where a DJ clicks them, sliders moved,
// on the null card and virtual time.

#include "MainWindowRig.h"

#include "app/BitmapStatics.h"
#include "app/MainLayout.h"
#include "app/player/MainPlayer.h"
#include "audio/Mp3Decoder.h"
#include "audio/PlayerChannel.h"
#include "audio/SoundBuffer.h"
#include "controls/CBitmapButton.h"
#include "controls/CPositionSlider.h"
#include "controls/CStaticFader.h"
#include "controls/DigitDisplays.h"
#include "controls/ToolTipControls.h"
#include "effects/EqPresets.h"
#include "effects/ui/CDspDialog.h"
#include "effects/ui/CEqDialog.h"
#include "playlists/PlayListModel.h"
#include "support/ModalSteps.h"

#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Selects the box a data row brings up. The first two values share one press on Play and differ
// only in what is prepared beforehand.
enum class BoxFrom { PlayMissingSong, PlayWithoutCard, RefreshYes, BpmCounterWithoutSong };

// A press and release where a user makes them: through the window system, at a point of
// the window's client area.
void pressAt(CMainDialog& window, QPoint at)
{
    // Sent to the QWindow, so Qt itself picks the receiver and honours a mouse grab or a modal
    // box. QTest's calls on a QWidget hand the event straight to that widget and would not notice
    // a grab. No release follows here.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
}
void clickAt(CMainDialog& window, QPoint at)
{
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
}
// geometry() is relative to the parent, so the result is a point of the window's client area only
// for a direct child of the window.
QPoint centreOf(const QWidget& control)
{
    return control.geometry().center();
}

} // namespace

// QTest::addColumn and QFETCH carry the enum through QVariant, which needs the metatype. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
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
        QCOMPARE(controlOf<CStaticFader>(window, ctl::StatusFader)->Text(), QStringLiteral("Playing"));
        QVERIFY(player.m_bPlayLit);
        QVERIFY(player.m_bCurrentDeckA);
        QVERIFY(player.DeckChannel(Deck::A).IsLoaded());
        QVERIFY(controlOf<CToolTipSlider>(window, ctl::PitchSlider)->isEnabled());
        // Virtual milliseconds; the position slider counts in the same unit. The check allows 100
        // ms of lag.
        rig.clock.advance(1000);
        QVERIFY(controlOf<CPositionSlider>(window, ctl::PositionSlider)->value() >= 900);

        // The pitch slider moves the current deck's rate; the display shows the change.
        controlOf<CToolTipSlider>(window, ctl::PitchSlider)->setValue(1000);
        QCOMPARE(player.DeckChannel(Deck::A).Buffer()->Frequency(), 48510u);
        QCOMPARE(controlOf<CSignedDisplay>(window, ctl::PitchDisplay)->Value(), 8.0);

        // Position 10 is stored as 12, so the setting is not the bare slider position; the plugin
        // test below looks for the same 12 in the settings file.
        controlOf<CToolTipSlider>(window, ctl::MixLength)->setValue(10);
        QCOMPARE(window.settings().StartMixTime, 12u);
        QCOMPARE(player.Mix().MixStep(), 66);
        rig.control<QSlider>(1188)->setValue(55);
        QCOMPARE(window.settings().Att, 55u);

        // Dragging the thumb stops it following; letting go seeks there.
        CPositionSlider* position = controlOf<CPositionSlider>(window, ctl::PositionSlider);
        // setSliderDown emits sliderPressed and later sliderReleased, as a mouse drag does. While
        // the thumb is held the follow flag must be off, or playback would pull the thumb from
        // under the user's hand.
        position->setSliderDown(true);
        position->setSliderPosition(2000);
        QVERIFY(!player.m_bFollowPosition);
        position->setSliderDown(false);
        QVERIFY(player.m_bFollowPosition);
        rig.clock.advance(100);
        // The seek lands on 2000 and 100 ms are played after it, so about 2100 is expected; the
        // upper bound leaves another 100 ms.
        QVERIFY2(position->value() >= 2000 && position->value() < 2200, qPrintable(QString::number(position->value())));

        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kStopClick);
        QCOMPARE(controlOf<CStaticFader>(window, ctl::StatusFader)->Text(), QStringLiteral("Stopped"));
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

        // Nothing has been started yet, so Pause must be ignored and its lamp stay dark.
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPauseClick);
        QVERIFY(!player.m_bPauseLit);

        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPlayClick);
        rig.clock.advance(500);
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPauseClick);
        QCOMPARE(controlOf<CStaticFader>(window, ctl::StatusFader)->Text(), QStringLiteral("Paused"));
        // Compared to the byte: a paused deck must not consume anything during the next 500 ms.
        const PcmBytes at = player.DeckChannel(Deck::A).Played();
        rig.clock.advance(500);
        QCOMPARE(player.DeckChannel(Deck::A).Played(), at);
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPlayClick);
        QVERIFY(player.m_bCurrentDeckA);
        rig.clock.advance(300);
        // Tells resuming from restarting: the pause came after about 500 ms, so a song begun anew
        // would have played only 300 ms by now and fall short of the mark.
        QVERIFY(player.DeckChannel(Deck::A).Played() > at);
    }

    // Each box a transport press or a button opens takes the mouse: a click on its button
    // answers it, and the next box after it does too (no grab is left behind).
    void everyBoxAnswersTheMouse_data()
    {
        // The column names must match the QFETCH variables below. The text is only the beginning
        // of the box's message, since it is compared with startsWith.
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
        // Set before the rig exists and put back right after start(). The later press on Play
        // relies on the deck having failed to open during start-up, not on the variable still
        // being set.
        if (from == BoxFrom::PlayWithoutCard)
            qputenv("SPINHALL_AUDIO", "wav:/proc/no-such-folder"); // no card opens there
        MainWindowRig rig(MainWindowRig::Boxes::Real);
        rig.addSong("only.mp3", { "Only", "Artist", "Album", 120, 0 });
        // In place before start(), because with real boxes a start-up report about the card
        // already needs someone to answer it. What it collected by then is cleared below.
        BoxUser user;
        CMainDialog& window = rig.start();
        qputenv("SPINHALL_AUDIO", audio);
        // A card that does not open is reported at start-up: not this test's box.
        user.texts.clear();
        user.unexpected = 0;

        switch (from) {
        case BoxFrom::PlayMissingSong:
            // Inserted at the head of the play list, so that Play takes this entry. The press
            // itself is the same as without a card, hence the fallthrough.
            window.playListModel().InsertEntry(0, { QStringLiteral("/nowhere/gone.mp3"), kTagDroppedFile });
            [[fallthrough]];
        case BoxFrom::PlayWithoutCard:
            // Armed before the press: the box runs its own event loop inside the press, and
            // pressAt does not return until it is answered. The mouse button is still down when
            // the box opens, which is when a leftover grab would swallow the answer.
            user.answerNext(button, window.windowHandle(), mainlayout::kPlayClick);
            pressAt(window, mainlayout::kPlayClick);
            break;
        case BoxFrom::RefreshYes:
            user.answerNext(button);
            clickAt(window, centreOf(*transportBitmap(window, int(TransportButton::Refresh))));
            // The scan runs on after the box is answered. Both conditions are awaited, the end of
            // the scan and a visible window, for at most 10000 virtual ms, because the second
            // click below needs the window on screen.
            QVERIFY(rig.clock.advanceUntil([&] { return !window.library().IsScanning() && window.isVisible(); },
                                           10000, 10));
            break;
        case BoxFrom::BpmCounterWithoutSong:
            user.answerNext(button);
            clickAt(window, centreOf(*controlOf<CBitmapButton>(window, ctl::BpmCounter)));
            break;
        }
        // Exactly one box, with the expected text. Afterwards no widget may hold the mouse and no
        // transport bitmap may be left drawn as pressed.
        QCOMPARE(user.texts.size(), 1);
        QVERIFY2(user.texts[0].startsWith(text), qPrintable(user.texts[0]));
        QCOMPARE(user.ignored, 0);
        QCOMPARE(user.unexpected, 0);
        QVERIFY(!QWidget::mouseGrabber());
        for (CTransportBitmap* bitmap : transportBitmaps(window))
            QVERIFY2(!bitmap->IsDown(), qPrintable(bitmap->objectName()));

        // The next box takes the mouse as well.
        user.answerNext(QMessageBox::Ok);
        // The BPM counter serves as the second box for each row because no row selects a song, so
        // its message is sure to come, even after the row that used it first.
        clickAt(window, centreOf(*controlOf<CBitmapButton>(window, ctl::BpmCounter)));
        QCOMPARE(user.texts.size(), 2);
        QCOMPARE(user.ignored, 0);
        QCOMPARE(user.unexpected, 0);
    }

    // Changes one band in the dialog, leaves with Escape and expects the change to stay: Escape
    // closes this dialog without undoing anything, and the presets file has been written as well.
    void equalizerBitmapOpensTheEqualizerOnThePlayersRecord()
    {
        MainWindowRig rig;
        rig.addSong("only.mp3", { "Only", "Artist", "Album", 120, 0 });
        CMainDialog& window = rig.start();
        MainPlayer& player = window.player();
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPlayClick);

        // Starts as true so that the test fails if the dialog never opens and the callback never
        // runs.
        bool grabbed = true;
        whenOpen<CEqDialog>([&](CEqDialog* eq) {
            grabbed = QWidget::mouseGrabber() != nullptr;
            // The controls carry their numbers as object names, so findChild looks the slider up
            // by the number as text.
            QSlider* sixty = eq->findChild<QSlider*>(QStringLiteral("1009"));
            sixty->setFocus();
            for (int i = 0; i < 5; ++i)
                QTest::keyClick(sixty, Qt::Key_PageUp);
            QTest::keyClick(eq, Qt::Key_Escape);
        });
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kEqualizerClick);
        QVERIFY(!grabbed);
        QVERIFY(!transportBitmap(window, 4)->IsDown());
        // Five page steps of 10 make 50. The one slider writes entries 0 and 32 together; entry 1
        // shows that the neighbouring band was left alone.
        QCOMPARE(int(player.Equalizer()[0]), 50);
        QCOMPARE(int(player.Equalizer()[32]), 50);
        QCOMPARE(int(player.Equalizer()[1]), 0);
        QVERIFY(QFile::exists(rig.home.paths().dataFile(eqPresetsFileName())));

        // Opening again shows the record in force.
        whenOpen<CEqDialog>([](CEqDialog* eq) {
            // The slider holds the negated value of the record: 50 in entry 0 is shown as -50.
            QCOMPARE(eq->Slider(0)->value(), -50);
            QTest::keyClick(eq, Qt::Key_Escape);
        });
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kEqualizerClick);
    }

    void pluginDialogSavesFirstThenPutsTheModuleOnThePlayer()
    {
        QTemporaryDir plugins;
        // A folder with this single module makes the list predictable: "(none)" and the module,
        // two rows. The test needs the LADSPA file installed at this path and fails here
        // otherwise, before the environment is touched.
        QVERIFY(QFile::copy(QStringLiteral("/usr/lib/ladspa/amp_1181.so"), plugins.filePath("amp_1181.so")));
        const QByteArray oldPath = qgetenv("LADSPA_PATH");
        // Has to be set before the dialog looks for modules; the old value is restored at the end
        // of the test.
        qputenv("LADSPA_PATH", plugins.path().toLocal8Bit());
        MainWindowRig rig;
        rig.addSong("only.mp3", { "Only", "Artist", "Album", 120, 0 });
        CMainDialog& window = rig.start();
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPlayClick);
        controlOf<CToolTipSlider>(window, ctl::MixLength)->setValue(10);

        std::uint32_t savedMixTime = 0;
        whenOpen<CDspDialog>([&](CDspDialog* dialog) {
            // A fresh store reads the file from disk while the dialog is still open. Finding 12
            // there, the value for mix length 10 set just above, proves that the settings were
            // saved before the dialog came up.
            const SettingsStore written(rig.home.paths().settingsFile());
            written.readDword(SettingsStore::groupFor(SettingsKeys::ConfigurationOptions),
                              QStringLiteral("StartMixTime"), savedMixTime);
            QCOMPARE(dialog->List()->count(), 2);
            QListWidget* list = dialog->List();
            // An item view takes mouse events on its viewport, and visualItemRect is in viewport
            // coordinates. Row 1 is the module, row 0 "(none)".
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
            QTest::mouseClick(dialog->CloseButton(), Qt::LeftButton);
        });
        // F3's way in: the warning first.
        QTest::keyClick(&window, Qt::Key_F3);
        QCOMPARE(rig.messages.texts(),
                 QStringList { "You have found the Preliminary Winamp DSP Plugin Dialog. \nUSE AT YOUR OWN RISK!" });
        QCOMPARE(savedMixTime, 12u);
        QVERIFY(window.player().DspModule());

        // "(none)" takes it off again.
        whenOpen<CDspDialog>([](CDspDialog* dialog) {
            QListWidget* list = dialog->List();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            QTest::mouseClick(dialog->CloseButton(), Qt::LeftButton);
        });
        // A hidden button cannot be hit with the mouse; click() emits its signal regardless of
        // visibility.
        controlOf<CBitmapButton>(window, ctl::DspEffect)->click(); // the hidden button
        QVERIFY(!window.player().DspModule());
        // qgetenv returns a null array for an unset variable and an empty one for a variable set
        // to nothing, so isNull() restores either state exactly.
        if (oldPath.isNull())
            qunsetenv("LADSPA_PATH");
        else
            qputenv("LADSPA_PATH", oldPath);
    }

    void loopFromTheWindow()
    {
        MainWindowRig rig;
        // Copied directly into the music folder before start(). The marks below lie at 60 and 68
        // seconds, so a long song is needed.
        QVERIFY(QFile::copy(fixturePath(QStringLiteral("tone440_75s_mono_22k")), rig.musicFolder() + "long.mp3"));
        CMainDialog& window = rig.start();
        MainPlayer& player = window.player();
        CPositionSlider* position = controlOf<CPositionSlider>(window, ctl::PositionSlider);
        const auto lamp = [&](int id) { return rig.control<CBitmapStatic>(id)->BitmapId(); };
        const auto click = [&](int id) { QTest::mouseClick(rig.control<QWidget>(id), Qt::LeftButton); };
        // Reads the position from the bytes the deck has played rather than from the slider, so a
        // jump shows without waiting for a display update. Deck A must be loaded, as the decoder
        // is dereferenced.
        const auto playedMs = [&] {
            const CPlayerChannel& deck = player.DeckChannel(Deck::A);
            return int(deck.Decoder()->BytesToMs(deck.Played()));
        };
        // Seeks as a user drags: press, move, release. The 50 ms afterwards let the slider take up
        // the new position, so a mark set next lies slightly behind the requested time, within the
        // 100 ms the check on the start mark allows.
        const auto seek = [&](int ms) {
            position->setSliderDown(true);
            position->setSliderPosition(ms);
            position->setSliderDown(false);
            rig.clock.advance(50);
        };
        constexpr int kStartLoop = 1147, kEndLoop = 1148, kClear = 1181;
        constexpr int kStartLamp = 1182, kEndLamp = 1183, kLoopLamp = 1184;

        // Nothing before the player has started.
        click(kStartLoop);
        // For the start and end lamps 460 is dark and 459 lit. The loop lamp uses 457 when out and
        // 458 as its other picture.
        QCOMPARE(lamp(kStartLamp), 460);

        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPlayClick);
        seek(60000);
        click(kStartLoop);
        const int start = position->value();
        QVERIFY2(start >= 60000 && start <= 60100, qPrintable(QString::number(start)));
        QCOMPARE(lamp(kStartLamp), 459);
        QCOMPARE(lamp(kEndLamp), 460);
        rig.clock.advance(8000);
        click(kEndLoop);
        const int end = position->value();
        QVERIFY2(end >= 68000 && end <= 68200, qPrintable(QString::number(end)));
        QCOMPARE(lamp(kEndLamp), 459);
        // The loop begins at once.
        QVERIFY(playedMs() < start + 100);

        // It plays to the end mark (within one 50-ms tick), back to the start, again.
        int highest = 0, jumps = 0, last = playedMs();
        QSet<int> loopLamp;
        // The loop is about 8 seconds long, so 20 seconds contain two jumps back, near 8 and 16
        // seconds. A jump is counted whenever the position is lower than 10 ms earlier.
        for (int t = 0; t < 20000; t += 10) {
            rig.clock.advance(10);
            const int now = playedMs();
            highest = std::max(highest, now);
            jumps += now < last;
            last = now;
            loopLamp << lamp(kLoopLamp);
        }
        // The allowance of 60 is one 50 ms tick plus the 10 ms sampling step. Both pictures in the
        // set mean that the loop lamp blinked.
        QVERIFY2(highest < end + 60, qPrintable(QString::number(highest - end)));
        QVERIFY(jumps >= 2);
        QCOMPARE(loopLamp, (QSet<int> { 457, 458 }));

        // Clear: the lamps go out and the song plays on past the end mark.
        click(kClear);
        QCOMPARE((QList<int> { lamp(kStartLamp), lamp(kEndLamp), lamp(kLoopLamp) }), (QList<int> { 460, 460, 457 }));
        // At worst the deck has just jumped to the start and needs about 8000 + 500 ms to get
        // there, which fits into 9000. A loop still active would never get 500 ms past the end
        // mark.
        QVERIFY(rig.clock.advanceUntil([&] { return playedMs() > end + 500; }, 9000, 10));
        QCOMPARE(lamp(kLoopLamp), 457);

        // An end before the start sends the deck back to the start at every tick.
        seek(64000);
        // Start mark near 64000, end mark near 62000: the deck is past the end as soon as it
        // reaches the start, so it keeps hovering around the start mark.
        click(kStartLoop);
        const int laterStart = position->value();
        seek(62000);
        click(kEndLoop);
        for (int t = 0; t < 2000; t += 50) {
            rig.clock.advance(50);
            QVERIFY2(std::abs(playedMs() - laterStart) <= 60, // an MP3 frame is 52 ms here
                      qPrintable(QString::number(playedMs())));
        }
        click(kClear);
        rig.clock.advance(1000);
        // One second of free play from about 64000 reaches roughly 65000; a deck still held by the
        // loop would stay within 60 ms of the start mark.
        QVERIFY(playedMs() > 64500);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need before the slots run.
QTEST_MAIN(MainTransportTest)
#include "main_transport_test.moc"
