// The main window's keys, pressed as a DJ presses them (wherever the focus is): the Ctrl
// shortcuts against the clicks they stand for, Enter and Escape, F1, F2 and F3.

#include "MainWindowRig.h"

#include "app/BitmapStatics.h"
#include "app/HelpManual.h"
#include "app/KeyboardShortcutsDialog.h"
#include "app/MainLayout.h"
#include "app/player/MainPlayer.h"
#include "audio/SoundBuffer.h"
#include "controls/CPositionSlider.h"
#include "controls/CStaticFader.h"
#include "controls/DigitDisplays.h"
#include "controls/ToolTipControls.h"
#include "effects/ui/CDspDialog.h"
#include "effects/ui/CEqDialog.h"
#include "library/ui/CFindDialog.h"
#include "playlists/PlayListModel.h"
#include "settings/ui/CConfigDialog.h"
#include "support/ModalSteps.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QtTest>

namespace {

// A key as the user presses it on a control of the window, and the clicks it posted.
void press(QWidget* focus, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    // The focus is set again on each call because a shortcut may move it: the pitch keys, for one,
    // leave it on their slider.
    focus->setFocus();
    QTest::keyClick(focus, key, modifiers);
    // Delivers what the key handler queued before press() returns. Without it the caller's next
    // check would read the window as it was before the posted click took effect.
    QCoreApplication::sendPostedEvents();
}

// What a DJ sees of the transport.
struct TransportLook {
    QString status;
    QList<bool> bitmapsDown;
    bool playerOn;
    bool playLit;
    bool pauseLit;
    int position;
    bool mouseHeld;
    // The defaulted comparison takes in all the members, so a single QCOMPARE of two looks covers
    // the status text, the bitmaps, the lit states, the slider and the mouse. A member added later
    // is compared without further code.
    bool operator==(const TransportLook&) const = default;
};

TransportLook lookOf(CMainDialog& window)
{
    // The values follow the order of the members. The empty braces stand for bitmapsDown, which
    // the loop below fills with the state of bitmaps 0 to 5. The last value is true while some
    // widget holds the mouse, as between a press and its release.
    TransportLook look { controlOf<CStaticFader>(window, ctl::StatusFader)->Text(), {}, window.player().m_bPlayerOn, window.player().m_bPlayLit,
                         window.player().m_bPauseLit, controlOf<CPositionSlider>(window, ctl::PositionSlider)->value(), QWidget::mouseGrabber() != nullptr };
    for (int i = 0; i < 6; ++i)
        look.bitmapsDown << transportBitmap(window, i)->IsDown();
    return look;
}

// Takes the URLs the window asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // The URL handler is called by its name through the meta-object system, so this has to stay a
    // slot named "open" that takes a QUrl.
    void open(const QUrl& url) { urls << url; }
};

} // namespace

// Each test builds its own MainWindowRig, so songs, messages and window state do not pass from one
// test to the next. The URL handler is process-wide, so the test that sets it also takes it down.
class MainKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void transportKeysDoWhatTheirBitmapsDo()
    {
        MainWindowRig rig;
        rig.addSong("first.mp3", { "First", "Artist", "Album", 128, 0 });
        rig.addSong("second.mp3", { "Second", "Artist", "Album", 130, 0 });
        CMainDialog& window = rig.start();
        MainPlayer& player = window.player();
        QWidget* title = controlOf<QLineEdit>(window, ctl::TitleEdit); // a tag editor field has the focus

        // Ctrl+Z plays, Ctrl+C pauses, Ctrl+Z resumes.
        press(title, Qt::Key_Z);
        QVERIFY(player.m_bPlayLit);
        QVERIFY(transportBitmap(window, 0)->IsDown());
        // The key stands for a click, yet it must not leave a widget holding the mouse, or later
        // mouse events would go to that widget.
        QVERIFY(!QWidget::mouseGrabber());
        rig.clock.advance(500);
        press(title, Qt::Key_C);
        QVERIFY(player.m_bPauseLit);
        QCOMPARE(controlOf<CStaticFader>(window, ctl::StatusFader)->Text(), QStringLiteral("Paused"));
        press(title, Qt::Key_Z);
        QCOMPARE(controlOf<CStaticFader>(window, ctl::StatusFader)->Text(), QStringLiteral("Playing"));
        rig.clock.advance(500);

        // Ctrl+X while playing looks exactly like a click on Stop.
        press(title, Qt::Key_X);
        // The look after the key is kept while the mouse takes the same path: Play, 500 on the
        // clock, Stop. The position is part of it, so the slider has to end at the same value too.
        const TransportLook byKey = lookOf(window);
        QVERIFY(!byKey.playerOn);
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPlayClick);
        rig.clock.advance(500);
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kStopClick);
        QCOMPARE(lookOf(window), byKey);
        // Pins the status text itself, since two equal looks could both be wrong.
        QCOMPARE(byKey.status, QStringLiteral("Stopped"));
    }

    void pitchPanAndSkipKeys()
    {
        MainWindowRig rig;
        rig.addSong("first.mp3", { "First", "Artist", "Album", 128, 0 });
        rig.addSong("second.mp3", { "Second", "Artist", "Album", 130, 0 });
        rig.addSong("third.mp3", { "Third", "Artist", "Album", 128, 0 });
        CMainDialog& window = rig.start();
        MainPlayer& player = window.player();
        QWidget* title = controlOf<QLineEdit>(window, ctl::TitleEdit);

        // Before any song the deck sliders are greyed, and the keys leave them alone.
        press(title, Qt::Key_PageUp);
        // 2000 is the slider's value at unchanged pitch. Had the key worked here, it would read
        // 1999, as it does below once a song plays.
        QCOMPARE(controlOf<CToolTipSlider>(window, ctl::PitchSlider)->value(), 2000);

        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPlayClick);
        CStreamBuffer* deck = player.DeckChannel(Deck::A).Buffer();
        // The frequencies expected below are worked out from this rate.
        QCOMPARE(player.DeckChannel(Deck::A).SongRate(), 44100u);
        press(title, Qt::Key_PageUp);
        // The slider runs upside down: a lower value is a higher pitch, so PAGE UP takes one step
        // off 2000.
        QCOMPARE(controlOf<CToolTipSlider>(window, ctl::PitchSlider)->value(), 1999);
        // 44100 times 1.0001 is 44104.41 and the fraction is dropped. The deck works with the
        // percentage at two decimals, while the display below shows the step as 0.008.
        QCOMPARE(deck->Frequency(), 44104u); // 100.01 %
        QCOMPARE(controlOf<CSignedDisplay>(window, ctl::PitchDisplay)->Value(), 0.008);
        QCOMPARE(window.focusWidget(), controlOf<CToolTipSlider>(window, ctl::PitchSlider));
        press(title, Qt::Key_PageDown);
        press(title, Qt::Key_PageDown);
        QCOMPARE(controlOf<CToolTipSlider>(window, ctl::PitchSlider)->value(), 2001);
        // Two steps down from 1999 pass 2000 and end at 2001, which is 99.99 %. 44100 times 0.9999
        // is 44095.59; the expected 44095 shows that the result is cut off, not rounded.
        QCOMPARE(deck->Frequency(), 44095u);

        press(title, Qt::Key_Left);
        press(title, Qt::Key_Left);
        QCOMPARE(controlOf<CToolTipSlider>(window, ctl::Pan)->value(), 98);
        // The pan slider's middle is 100 and the deck gets the distance from it: 98 gives -2, and
        // one step right gives -1.
        QCOMPARE(deck->Pan(), -2);
        press(title, Qt::Key_Right);
        QCOMPARE(deck->Pan(), -1);

        // Ctrl+Space mixes into the next song; during the mix it does nothing.
        const int queued = window.playListModel().GetCount();
        // The test queues nothing itself, so this makes sure that the mix has a next song to go
        // to.
        QVERIFY(queued > 0);
        press(title, Qt::Key_Space);
        QVERIFY(player.IsMixing());
        // Waits for the next song to start, so that the values noted below have taken in the first
        // Ctrl+Space and a change can come only from the second.
        rig.clock.advanceUntil([&] { return player.Mix().NextStarted(); }, 10000, 10);
        rig.clock.advance(200);
        const int column = player.Mix().Column();
        const int started = player.SongsStarted();
        const int left = window.playListModel().GetCount();
        press(title, Qt::Key_Space);
        QVERIFY(player.IsMixing());
        QCOMPARE(player.Mix().Column(), column);
        QCOMPARE(player.SongsStarted(), started);
        QCOMPARE(window.playListModel().GetCount(), left);
    }

    void enterAndEscapeNeitherCloseTheWindowNorPressAButton()
    {
        MainWindowRig rig;
        rig.addSong("first.mp3", { "First", "Artist", "Album", 128, 0 });
        CMainDialog& window = rig.start();
        QLineEdit* title = controlOf<QLineEdit>(window, ctl::TitleEdit);
        QTest::keyClicks(title, QStringLiteral("x"));
        QVERIFY(controlOf<QPushButton>(window, ctl::SaveTags)->isVisible()); // an unsaved change: Save shows
        const QString before = title->text();
        // In a Qt dialog Return and Enter press the default button and Escape rejects the dialog.
        // All three are tried with an unsaved change in the field, where a stray save or close
        // would show.
        for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape }) {
            press(title, key, {});
            QVERIFY(window.isVisible());
            QCOMPARE(title->text(), before);
            QVERIFY(controlOf<QPushButton>(window, ctl::SaveTags)->isVisible()); // not saved by a default button
        }
        QVERIFY(rig.messages.shown.isEmpty());
    }

    void dialogKeys()
    {
        MainWindowRig rig;
        rig.addSong("first.mp3", { "First", "Artist", "Album", 128, 0 });
        CMainDialog& window = rig.start();
        QWidget* title = controlOf<QLineEdit>(window, ctl::TitleEdit);

        // F2: the list of hot keys; it only closes.
        QStringList texts;
        QString caption;
        // The steps are set up before the key is pressed because they have to run while the dialog
        // is open. They copy the texts out, since the checks come after it has closed.
        whenOpen<KeyboardShortcutsDialog>([&](KeyboardShortcutsDialog* dialog) {
            caption = dialog->windowTitle() + QLatin1Char('/') + dialog->findChild<QGroupBox*>()->title();
            for (QLabel* label : dialog->findChildren<QLabel*>())
                texts << label->text();
            QPushButton* cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        press(title, Qt::Key_F2, {});
        QCOMPARE(caption, QStringLiteral("Keyboard Shortcuts/Hot Keys"));
        QCOMPARE(texts.size(), 13);
        QCOMPARE(texts.first(), QStringLiteral("Play - <Ctrl>+<Z>"));
        // The list is searched for the whole string, so the space at the end counts.
        QVERIFY(texts.contains(QStringLiteral("Increase Pitch - <Ctrl>+<PAGE UP> ")));
        QVERIFY(texts.contains(QStringLiteral("Find Song Dialog - <Ctrl>+<F>")));
        QCOMPARE(texts.last(), QStringLiteral("Record - <Ctrl>+<R>"));

        // F3: the warning even when the plug-in dialog is then cancelled, once.
        int dspOpened = 0;
        whenOpen<CDspDialog>([&](CDspDialog* dialog) {
            ++dspOpened;
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        press(title, Qt::Key_F3, {});
        QCOMPARE(dspOpened, 1);
        // The whole list is compared, so a second warning, or a message from the F2 dialog before
        // it, would fail here.
        QCOMPARE(rig.messages.texts(),
                 QStringList { "You have found the Preliminary Winamp DSP Plugin Dialog. \nUSE AT YOUR OWN RISK!" });

        // Ctrl+E, Ctrl+F and Ctrl+S open what their buttons open.
        bool eq = false, find = false, config = false;
        whenOpen<CEqDialog>([&](CEqDialog* dialog) {
            // Stays false if the dialog never opens, and also if it opens while a widget still
            // holds the mouse from the click the key stands for.
            eq = !QWidget::mouseGrabber();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        press(title, Qt::Key_E);
        QVERIFY(eq);
        QVERIFY(!transportBitmap(window, 4)->IsDown());
        whenOpen<CFindDialog>([&](CFindDialog* dialog) {
            find = true;
            dialog->reject();
        });
        press(title, Qt::Key_F);
        whenOpen<CConfigDialog>([&](CConfigDialog* dialog) {
            config = true;
            dialog->reject();
        });
        press(title, Qt::Key_S);
        QVERIFY(find);
        QVERIFY(config);
    }

    void f1OpensTheManualInTheBrowser()
    {
        MainWindowRig rig;
        CMainDialog& window = rig.start();
        UrlCatcher browser;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
        press(controlOf<QLineEdit>(window, ctl::TitleEdit), Qt::Key_F1, {});
        // Taken down before the first check: a failing check returns from the test at once, and
        // the handler would then go on pointing at the destroyed browser object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(browser.urls.size(), 1);
        QVERIFY(rig.messages.shown.isEmpty());
        QFile page(browser.urls.first().toLocalFile());
        // fileName() of a QFile is the path it was given, folders included, so the end of the path
        // can be checked here.
        QVERIFY(page.fileName().endsWith(QStringLiteral("share/spinhall/manual/index.html")));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        for (const char* section : { "Getting started", "The library", "Play lists", "The automatic mix and drawing curves",
                                     "Cueing", "Sound effects, equalizer and plug-ins", "Keyboard shortcuts", "Settings",
                                     "Files and where they live", "Troubleshooting sound cards" })
            QVERIFY2(html.contains(QLatin1String(section)), section);

        // Not installed: a clear message with the place it belongs, and nothing opened.
        QTemporaryDir nowhere;
        browser.urls.clear();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
        // The manual is looked for beside the given program folder, not in it: from "/bin" the
        // path goes over to "/share/spinhall/manual/index.html", as the message checked below
        // says.
        QVERIFY(!OpenManual(nowhere.path() + QStringLiteral("/bin"), rig.messages));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(browser.urls.isEmpty());
        QCOMPARE(rig.messages.shown.size(), 1);
        QVERIFY(rig.messages.texts().first().contains(nowhere.path() + QStringLiteral("/share/spinhall/manual/index.html")));
    }
};

QTEST_MAIN(MainKeyboardTest)
#include "main_keyboard_test.moc"
