// The window's OUTPUT panel on the real ALSA simple mixer of the test cards, the volume
// keys, the Configure button with its dialog, and the output devices at start-up.

#include "MainWindowRig.h"

#include "app/MainLayout.h"
#include "audio/SoundDevice.h"
#include "controls/DigitDisplays.h"
#include "controls/ToolTipControls.h"
#include "settings/ui/CConfigDialog.h"
#include "support/AlsaTestCards.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

#include <alsa/asoundlib.h>

namespace {

constexpr int kMasterSlider = 1069;
constexpr int kWaveSlider = 1071;
constexpr int kMasterDisplay = 1067;
constexpr int kWaveDisplay = 1068;
constexpr int kMixerList = 1137;
constexpr int kConfigure = 1038;

// Acts on the configuration dialog once it is up, from within its own event loop;
// looks for it for at least a second of real time.  The poll is gone (null) once it has
// acted or given up.
QPointer<QTimer> whenDialogOpens(std::function<void(CConfigDialog&)> act, bool* seen)
{
    auto* poll = new QTimer;
    QElapsedTimer looking;
    looking.start();
    QObject::connect(poll, &QTimer::timeout, [poll, looking, act = std::move(act), seen] {
        auto* dialog = qobject_cast<CConfigDialog*>(QApplication::activeModalWidget());
        if (!dialog && !looking.hasExpired(1000))
            return;
        poll->stop();
        poll->deleteLater();
        if (dialog) {
            *seen = true;
            act(*dialog);
        }
    });
    poll->start(10);
    return poll;
}

// The wav back end writing under a regular file: no card opens.
struct NoUsableCard {
    QTemporaryDir dir;
    QByteArray old = qgetenv("SPINHALL_AUDIO");
    NoUsableCard()
    {
        QFile blocker(dir.filePath("file"));
        blocker.open(QIODevice::WriteOnly);
        qputenv("SPINHALL_AUDIO", ("wav:" + dir.filePath("file/out")).toLocal8Bit());
    }
    ~NoUsableCard() { qputenv("SPINHALL_AUDIO", old); }
};

// The window over the test cards, with its OUTPUT panel at hand.
struct OutputRig {
    AlsaTestCards cards; // before the window opens a mixer
    MainWindowRig rig;
    CMainDialog& window = rig.start();
    QComboBox* list = rig.control<QComboBox>(kMixerList);
    CToolTipSlider* master = rig.control<CToolTipSlider>(kMasterSlider);
    CToolTipSlider* wave = rig.control<CToolTipSlider>(kWaveSlider);
    CDigitDisplay* waveDisplay = rig.control<CDigitDisplay>(kWaveDisplay);
};

} // namespace

class MainOutputTest : public QObject {
    Q_OBJECT

private slots:
    void theSlidersShowTheCardsVolumesAndFollowOtherPrograms()
    {
        AlsaTestCards cards;
        MainWindowRig rig;
        rig.start();
        auto* list = rig.control<QComboBox>(kMixerList);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(0), QStringLiteral("Test Card"));
        QCOMPARE(list->itemText(1), QStringLiteral("Second Card"));
        QCOMPARE(list->currentIndex(), 0);

        auto* master = rig.control<CToolTipSlider>(kMasterSlider);
        auto* wave = rig.control<CToolTipSlider>(kWaveSlider);
        auto* masterDisplay = rig.control<CDigitDisplay>(kMasterDisplay);
        auto* waveDisplay = rig.control<CDigitDisplay>(kWaveDisplay);
        QCOMPARE(master->maximum(), 65535);
        QCOMPARE(master->tickInterval(), 3276);
        QCOMPARE(master->value(), 16384); // 49151 of 65535
        QCOMPARE(masterDisplay->Value(), 74);
        QCOMPARE(wave->value(), 32639); // 128 of 255
        QCOMPARE(waveDisplay->Value(), 50);

        // amixer, or the desktop's volume control, turns the master down.
        QVERIFY(cards.changeFromOutside("default", "Master", 13107));
        QTRY_COMPARE(master->value(), 52428);
        QCOMPARE(masterDisplay->Value(), 20);
        QCOMPARE(wave->value(), 32639);
        QCOMPARE(waveDisplay->Value(), 50);
        QCOMPARE(cards.pcm("default"), 128L);
    }

    void theUserAndTheVolumeKeysSetTheCard()
    {
        AlsaTestCards cards;
        MainWindowRig rig;
        CMainDialog& window = rig.start();
        auto* master = rig.control<CToolTipSlider>(kMasterSlider);
        auto* wave = rig.control<CToolTipSlider>(kWaveSlider);

        // The Wav slider to its top: the wave maximum, 100.
        wave->setFocus();
        QTest::keyClick(wave, Qt::Key_Home);
        QCOMPARE(wave->value(), 0);
        QCOMPARE(cards.pcm("default"), 255L);
        QCOMPARE(rig.control<CDigitDisplay>(kWaveDisplay)->Value(), 100);

        // Ctrl+Down twice from anywhere in the window: two steps quieter.
        QWidget* elsewhere = controlOf<QLineEdit>(window, ctl::TitleEdit);
        elsewhere->setFocus();
        QTest::keyClick(elsewhere, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(wave, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(wave->value(), 1310);
        QCOMPARE(rig.control<CDigitDisplay>(kWaveDisplay)->Value(), 99);
        QCOMPARE(cards.pcm("default"), 250L);
        QCOMPARE(window.focusWidget(), wave); // the step gives the slider the focus
        QTest::keyClick(wave, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(wave->value(), 655);

        // Ctrl+keypad minus and plus step the master; plus at the top stays there and
        // writes the maximum again.
        QTest::keyClick(elsewhere, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(master->value(), 16384 + 655);
        QCOMPARE(cards.master("default"), 49151L - 655);
        master->setFocus();
        QTest::keyClick(master, Qt::Key_Home);
        cards.store("default", 60000, 250); // changed behind the slider's back
        QTest::keyClick(master, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(master->value(), 0);
        QCOMPARE(cards.master("default"), 65535L);
        QCOMPARE(rig.control<CDigitDisplay>(kMasterDisplay)->Value(), 100);
        // The minus of the main keyboard is not a volume key.
        QTest::keyClick(master, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(master->value(), 0);
    }

    void choosingAnotherCardReadsItsVolumes()
    {
        AlsaTestCards cards;
        MainWindowRig rig;
        rig.start();
        auto* list = rig.control<QComboBox>(kMixerList);
        auto* master = rig.control<CToolTipSlider>(kMasterSlider);
        auto* wave = rig.control<CToolTipSlider>(kWaveSlider);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentText(), QStringLiteral("Second Card"));
        QCOMPARE(master->value(), 35535); // 30000
        QCOMPARE(rig.control<CDigitDisplay>(kMasterDisplay)->Value(), 45);
        // No wave control on this card: the slider stays put, greyed, and writes nothing;
        // its display shows no number.
        QVERIFY(!wave->isEnabled());
        QCOMPARE(wave->value(), 32639);
        QVERIFY(!rig.control<CDigitDisplay>(kWaveDisplay)->HasValue());
        QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(wave->value(), 32639);
        QCOMPARE(cards.pcm("default"), 128L);

        // The first card is no longer watched; this one is.
        QVERIFY(cards.changeFromOutside("default", "Master", 0));
        QVERIFY(cards.changeFromOutside("second", "Master", 65535));
        QTRY_COMPARE(master->value(), 0);
        QCOMPARE(rig.control<CDigitDisplay>(kMasterDisplay)->Value(), 100);

        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(master->value(), 65535);
        QVERIFY(wave->isEnabled());
        QCOMPARE(rig.control<CDigitDisplay>(kWaveDisplay)->Value(), 50);
    }

    // A card unplugged and plugged in again (a USB card's reset, the sound server
    // restarted): the list read anew keeps the card the DJ chose, and the sliders follow it.
    void aLostCardComesBackAsTheDJsChoice()
    {
        OutputRig o;
        o.list->setFocus();
        QTest::keyClick(o.list, Qt::Key_Down);
        QCOMPARE(o.list->currentText(), QStringLiteral("Second Card"));

        o.cards.replug(QStringLiteral("second"));
        o.cards.store(QStringLiteral("second"), 65535, 0);
        QTRY_COMPARE(o.master->value(), 0); // read from the card as it came back
        QCOMPARE(o.list->count(), 2);
        QCOMPARE(o.list->currentText(), QStringLiteral("Second Card"));
        QVERIFY(o.rig.messages.shown.isEmpty());
        // It is watched again: another program's change shows.
        QVERIFY(o.cards.changeFromOutside("second", "Master", 0));
        QTRY_COMPARE(o.master->value(), 65535);
        QCOMPARE(o.cards.master("default"), 49151L);
    }

    // A control the card's driver drops while the program runs: its slider goes grey and
    // writes nothing, its display shows no number; the other control goes on.
    void aControlRemovedAtRunTimeGreysItsSlider()
    {
        OutputRig o;
        QVERIFY(o.wave->isEnabled());
        QCOMPARE(o.waveDisplay->Value(), 50);

        o.cards.removeControl(QStringLiteral("default"), QStringLiteral("PCM"));
        QTRY_VERIFY(!o.wave->isEnabled());
        QVERIFY(!o.waveDisplay->HasValue());
        QVERIFY(o.master->isEnabled());
        QTest::keyClick(controlOf<QLineEdit>(o.window, ctl::TitleEdit), Qt::Key_Down, Qt::ControlModifier); // the wave key
        QCOMPARE(o.wave->value(), 32639);
        QVERIFY(o.cards.changeFromOutside("default", "Master", 0));
        QTRY_COMPARE(o.master->value(), 65535);
        QVERIFY(o.rig.messages.shown.isEmpty());
    }

    // With no mixer at all the OUTPUT panel is dead and looks it: the list and both
    // sliders disabled, and no percentage shown for volumes that were never read.
    void withoutAMixerTheOutputPanelShowsNothing()
    {
        QTemporaryDir dir;
        QFile config(dir.filePath("asound.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.close();
        const QByteArray old = qgetenv("ALSA_CONFIG_PATH");
        qputenv("ALSA_CONFIG_PATH", config.fileName().toLocal8Bit());
        snd_config_update_free_global();
        {
            MainWindowRig rig;
            rig.start();
            QCOMPARE(rig.control<QComboBox>(kMixerList)->count(), 0);
            QVERIFY(!rig.control<QComboBox>(kMixerList)->isEnabled());
            for (int slider : { kMasterSlider, kWaveSlider })
                QVERIFY(!rig.control(slider)->isEnabled());
            for (int display : { kMasterDisplay, kWaveDisplay })
                QVERIFY2(!rig.control<CDigitDisplay>(display)->HasValue(), qPrintable(QString::number(display)));
        }
        if (old.isEmpty())
            qunsetenv("ALSA_CONFIG_PATH");
        else
            qputenv("ALSA_CONFIG_PATH", old);
        snd_config_update_free_global();
    }

    void configureOpensTheDialogWhoseOkMovesTheHeadphonePlayer()
    {
        MainWindowRig rig;
        CMainDialog& window = rig.start();
        QCOMPARE(window.soundOutput().DeckA()->DeviceId(), QStringLiteral("null:1"));
        QCOMPARE(window.soundOutput().Headphone()->DeviceId(), QStringLiteral("null:2"));

        bool seen = false;
        whenDialogOpens(
            [](CConfigDialog& dialog) {
                auto* headphone = dialog.findChild<QComboBox*>(QString::number(CConfigDialog::HeadphoneDevice));
                headphone->setFocus();
                QTest::keyClick(headphone, Qt::Key_Up);
                QTest::mouseClick(dialog.findChild<QPushButton*>(QString::number(CConfigDialog::OkButton)),
                                  Qt::LeftButton);
            },
            &seen);
        QTest::mouseClick(rig.control(kConfigure), Qt::LeftButton);
        QVERIFY(seen);
        QCOMPARE(window.soundOutput().Headphone()->DeviceId(), QStringLiteral("null:1"));
        QCOMPARE(window.soundOutput().DeckA()->DeviceId(), QStringLiteral("null:1"));
        QVERIFY(window.soundOutput().Headphone()->IsOk());
        QCOMPARE(window.settings().headphoneSoundCardPort, 1u);
        QVERIFY(rig.messages.texts().contains("Changes will take effect after the next song is played!"));
    }

    void withoutAUsableCardOneMessageAndPlayOffersTheDialog()
    {
        NoUsableCard noCard;
        MainWindowRig rig;
        rig.addSong("first.mp3", { "First", "Artist", "Album", 128, 0 });
        CMainDialog& window = rig.start();
        QCOMPARE(rig.messages.shown.size(), 1);
        const QString text = rig.messages.shown[0].text;
        QVERIFY(text.startsWith("Could Not Open Direct Sound Drivers for the main sound device!"));
        QVERIFY(text.contains("Could Not Open Direct Sound Drivers for the headphone device!"));
        QVERIFY(!text.contains("one of the devices"));
        QCOMPARE(rig.messages.shown[0].caption, QStringLiteral("Error"));
        QVERIFY(!window.soundOutput().DeckA()->IsOk());

        // Play: "assign a soundcard?" - Yes opens the configuration dialog once the click
        // is over.
        bool seen = false;
        QWidget* grabber = &window;
        whenDialogOpens(
            [&grabber](CConfigDialog& dialog) {
                grabber = QWidget::mouseGrabber(); // the dialog must answer the mouse
                dialog.reject();
            },
            &seen);
        QTest::mousePress(&window, Qt::LeftButton, {}, mainlayout::kPlayClick);
        QVERIFY(rig.messages.texts().last().startsWith("There is no soundcard assigned to the main device"));
        QVERIFY(!seen);
        QTRY_VERIFY(seen);
        QCOMPARE(grabber, nullptr);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, mainlayout::kPlayClick);

        // No: nothing opens.
        seen = false;
        rig.messages.answers.enqueue(MsgAnswer::No);
        const QPointer<QTimer> poll = whenDialogOpens([](CConfigDialog& dialog) { dialog.reject(); }, &seen);
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPlayClick);
        QTRY_VERIFY_WITH_TIMEOUT(poll.isNull(), 20000);
        QVERIFY(!seen);
    }
};

QTEST_MAIN(MainOutputTest)
#include "main_output_test.moc"
