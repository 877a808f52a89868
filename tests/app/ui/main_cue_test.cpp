// The headphone player, the sound-effect pads and dragging songs, in the main window on
// wav: cards and virtual time.  Buttons are clicked and songs dragged with the mouse;
// drags go through the window system, where the window's hold on the mouse decides
// which widget gets each move and the release.

#include "MainWindowRig.h"

#include "app/MainLayout.h"
#include "app/player/MainPlayer.h"
#include "audio/AudioSystem.h"
#include "audio/Mp3Decoder.h"
#include "audio/SoundBuffer.h"
#include "controls/CBitmapButton.h"
#include "controls/CPositionSlider.h"
#include "controls/CStaticFader.h"
#include "controls/DigitDisplays.h"
#include "controls/ToolTipControls.h"
#include "library/AnalysisService.h"
#include "library/SongListModel.h"
#include "library/ui/CSongListCtrl.h"
#include "mixing/EffectPads.h"
#include "mixing/HeadphonePlayer.h"
#include "mixing/ui/CBpmDialog.h"
#include "playlists/PlayListModel.h"
#include "playlists/PlayedListModel.h"
#include "playlists/ui/CMyListCtrl2.h"
#include "playlists/ui/CPlayedListCtrl.h"
#include "resources/Resources.h"
#include "resources/SkinColors.h"
#include "support/ModalSteps.h"
#include "support/WavReader.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The window on wav: cards in a folder of its own: "Null Output 1" is the main card,
// "Null Output 2" the headphone card.  Six songs a.mp3 .. f.mp3 of three seconds.
struct CueRig : MainWindowRig {
    QTemporaryDir cards;
    QByteArray oldAudio = qgetenv("SPINHALL_AUDIO");

    explicit CueRig(Boxes boxes = Boxes::Scripted)
        : MainWindowRig(boxes)
    {
        qputenv("SPINHALL_AUDIO", "wav:" + cards.path().toLocal8Bit());
        for (const char* name : { "a", "b", "c", "d", "e", "f" })
            addSong(QLatin1String(name) + QStringLiteral(".mp3"),
                    { QLatin1String(name).toString().toUpper(), "Artist", "Album", 120, 0 });
        start();
    }
    ~CueRig() { qputenv("SPINHALL_AUDIO", oldAudio); }

    CSongListCtrl& library() const { return *control<CSongListCtrl>(1008); }
    CMyListCtrl2& playList() const { return *control<CMyListCtrl2>(1010); }
    CPlayedListCtrl& played() const { return *control<CPlayedListCtrl>(1012); }
    PlayListModel& list() const { return window->playListModel(); }
    HeadphonePlayer& headphone() const { return window->headphone(); }

    int libraryRow(const QString& fileName) const
    {
        const SongListModel& model = window->libraryModel();
        for (int row = 0; row < model.GetCount(); ++row)
            if (model.CellText(row, 0) == fileName)
                return row;
        return -1;
    }
    QPoint libraryPoint(const QString& fileName) const
    {
        return library().visualRect(window->libraryModel().index(libraryRow(fileName), 0)).center();
    }
    // Clicks library rows as the DJ does: the first alone, the others with Ctrl.
    void selectInLibrary(const QStringList& names) const
    {
        for (qsizetype i = 0; i < names.size(); ++i)
            QTest::mouseClick(library().viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              libraryPoint(names[i]));
    }
    QPoint playListRow(int row) const { return playList().visualRect(list().index(row, 0)).center(); }
    // Play list entries made from library songs, in this order.
    void fillPlayList(const QStringList& names) const
    {
        list().RemoveAll();
        for (const QString& name : names)
            list().InsertSong(list().GetCount(), *window->library().m_arrSongs.FindByFileName(name));
    }
    QStringList playListTexts() const
    {
        QStringList texts;
        for (const PlayListEntry& entry : list().Entries())
            texts << entry.text;
        return texts;
    }
    QString songPath(const QString& name) const { return window->library().m_arrSongs.FindByFileName(name)->GetFullPath(); }
    CToolTipButton* pad(int slot) const { return control<CToolTipButton>(ctl::kEffectButtons[size_t(slot - 1)]); }
    WavData card(int n) const
    {
        window->audioSystem().flushWavFiles();
        WavData wav;
        readWav(cards.filePath(QStringLiteral("Null Output %1.wav").arg(n)), wav);
        return wav;
    }

    // The mouse as the window system delivers it.
    QWindow* handle() const { return window->windowHandle(); }
    QPoint inWindow(QWidget* widget, const QPoint& point) const { return widget->mapTo(window.get(), point); }
    void press(QWidget* widget, const QPoint& point) const
    {
        QTest::mousePress(handle(), Qt::LeftButton, {}, inWindow(widget, point));
    }
    void moveTo(QWidget* widget, const QPoint& point) const { QTest::mouseMove(handle(), inWindow(widget, point)); }
    void release(QWidget* widget, const QPoint& point) const
    {
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, inWindow(widget, point));
    }
    // Presses at from, moves far enough to start a drag, passes the waypoints and lets go at to.
    void dragSongs(QWidget* fromWidget, const QPoint& from, QWidget* toWidget, const QPoint& to,
                   const QList<std::pair<QWidget*, QPoint>>& waypoints = {}) const
    {
        press(fromWidget, from);
        moveTo(fromWidget, from + QPoint(0, 3));
        moveTo(fromWidget, from + QPoint(0, 16));
        for (const auto& [widget, point] : waypoints)
            moveTo(widget, point);
        moveTo(toWidget, to);
        release(toWidget, to);
    }
};

} // namespace

class MainCueTest : public QObject {
    Q_OBJECT

private slots:
    void theHeadphonePlayerMarksWhereTheMainPlayerStartsASong()
    {
        CueRig rig;
        CMainDialog& window = *rig.window;
        auto* hplay = rig.control<CBitmapButton>(ctl::HeadphonePlay);
        auto* slider = rig.control<CPositionSlider>(ctl::HeadphonePosition);

        QTest::mouseClick(hplay, Qt::LeftButton);
        QCOMPARE(rig.messages.texts(),
                 QStringList { "You must load the headphone player by clicking on a song on to the headphone player "
                               "from the song list" });
        QVERIFY(!slider->isEnabled());

        // Clicking a song loads it; HPlay plays it on the headphone card.
        rig.selectInLibrary({ "c.mp3" });
        QCOMPARE(controlOf<CStaticFader>(window, ctl::HeadphoneFader)->Text(), QStringLiteral("c.mp3"));
        QCOMPARE(controlOf<QTreeWidget>(window, ctl::HeadphoneList)->topLevelItemCount(), 1);
        QTest::mouseClick(hplay, Qt::LeftButton);
        QVERIFY(rig.headphone().IsOn());
        QVERIFY(slider->isEnabled());
        rig.clock.advance(1520);
        QCOMPARE(controlOf<CToggleTimeDisplay>(window, ctl::HeadphoneTime)->Numbers()[1], 1);
        QVERIFY(slider->value() >= 1400);

        // Another click in the library while it plays: the headphone player keeps its song.
        rig.selectInLibrary({ "d.mp3" });
        QCOMPARE(controlOf<CStaticFader>(window, ctl::HeadphoneFader)->Text(), QStringLiteral("c.mp3"));

        // "Start" marks the place; "HStop" stops.
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::HeadphoneStart), Qt::LeftButton);
        const int start = slider->value();
        const CSongRecord* song = window.library().m_arrSongs.FindByFileName("c.mp3");
        QCOMPARE(song->GetStartPosition(), start);
        QCOMPARE(controlOf<CToggleTimeDisplay>(window, ctl::StartTime)->Numbers(), (std::array<int, 3> { 0, start / 1000, start % 1000 / 10 }));
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::HeadphoneStop), Qt::LeftButton);
        QVERIFY(!rig.headphone().IsOn());
        QVERIFY(firstHeard(rig.card(2), 0, 440, 5000) >= 0);

        // The main player starts the song at the mark.
        rig.fillPlayList({ "c.mp3" });
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPlayClick);
        CPlayerChannel& deck = window.player().DeckChannel(Deck::A);
        QCOMPARE(window.player().NowPlayingName(), QStringLiteral("c.mp3"));
        const int at = int(deck.Decoder()->BytesToMs(deck.Played()));
        QVERIFY2(at >= start - 1 && at < start + 60, qPrintable(QString::number(at)));
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kStopClick);

        // "HRESET" takes the mark away: the next time it starts from the beginning.
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::HeadphoneReset), Qt::LeftButton);
        QCOMPARE(song->GetStartPosition(), 0);
        QCOMPARE(controlOf<CToggleTimeDisplay>(window, ctl::StartTime)->Numbers(), (std::array<int, 3> { 0, 0, 0 }));

        // The arrow keys seek the stopped song a second at a time; "Start" marks the place,
        // and the mark is saved with the library.
        rig.clock.advance(60);
        QCOMPARE(slider->value(), 0); // rewound by HStop
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        QTest::keyClick(slider, Qt::Key_Right);
        rig.clock.advance(60);
        QCOMPARE(rig.headphone().Channel().Decoder()->BytesToMs(rig.headphone().Channel().Played()), 2000u);
        QCOMPARE(slider->value(), 2000);
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::HeadphoneStart), Qt::LeftButton);
        QCOMPARE(controlOf<CToggleTimeDisplay>(window, ctl::StartTime)->Numbers(), (std::array<int, 3> { 0, 2, 0 }));
        window.close();
        rig.window.reset();
        rig.start();
        QCOMPARE(rig.window->library().m_arrSongs.FindByFileName("c.mp3")->GetStartPosition(), 2000);
    }

    void theSlidersShowTheWaveformOfAnalysedSongsWithTheirMarks()
    {
        CueRig rig;
        CMainDialog& window = *rig.window;
        auto* headphone = rig.control<CPositionSlider>(ctl::HeadphonePosition);
        auto* position = rig.control<CPositionSlider>(ctl::PositionSlider);
        QVERIFY(rig.clock.advanceUntil([&] { return window.analysis().SongsLeft() == 0; }, 60000));
        // The tone's RMS body fills the middle of the well, bright where it is still to play.
        const auto bright = [](CPositionSlider* slider, int ms) {
            return slider->grab().toImage().pixelColor(slider->ValueX(ms), slider->WaveRect().center().y())
                == skin::waveRms();
        };

        // The headphone player: the song's overview once it plays there, read from the
        // analysis's store.
        rig.selectInLibrary({ "c.mp3" });
        QVERIFY(!headphone->HasOverview());
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::HeadphonePlay), Qt::LeftButton);
        QVERIFY(rig.clock.advanceUntil([&] { return headphone->HasOverview(); }, 1000));
        QCOMPARE(headphone->CueMark(), -1);
        QVERIFY(bright(headphone, 2500));
        // "Start" marks the cue point on it; "HRESET" takes the mark away.
        rig.clock.advance(1000);
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::HeadphoneStart), Qt::LeftButton);
        const int cue = window.library().m_arrSongs.FindByFileName("c.mp3")->GetStartPosition();
        QVERIFY(cue >= 900);
        QCOMPARE(headphone->CueMark(), cue);
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::HeadphoneReset), Qt::LeftButton);
        QCOMPARE(headphone->CueMark(), -1);
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::HeadphoneStart), Qt::LeftButton);
        QCOMPARE(headphone->CueMark(), window.library().m_arrSongs.FindByFileName("c.mp3")->GetStartPosition());
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::HeadphoneStop), Qt::LeftButton);

        // The main player: the song it plays, with its cue point, and the loop's marks.
        rig.fillPlayList({ "c.mp3", "d.mp3" });
        QVERIFY(!position->HasOverview());
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kPlayClick);
        QVERIFY(rig.clock.advanceUntil([&] { return position->HasOverview(); }, 1000));
        QCOMPARE(position->CueMark(), window.library().m_arrSongs.FindByFileName("c.mp3")->GetStartPosition());
        rig.clock.advance(100); // a tick of the deck's timer moves the thumb to the cue point
        QVERIFY(position->value() >= position->CueMark());
        QVERIFY(bright(position, 2800));
        QVERIFY(!bright(position, 100)); // before the cue point: passed over, so dimmed
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::StartLoop), Qt::LeftButton);
        const int loopStart = position->value();
        QCOMPARE(position->LoopStartMark(), loopStart);
        QCOMPARE(position->LoopEndMark(), -1);
        rig.clock.advance(500);
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::EndLoop), Qt::LeftButton);
        QVERIFY(position->LoopEndMark() > loopStart);
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::ClearLoop), Qt::LeftButton);
        QCOMPARE(position->LoopStartMark(), -1);
        QCOMPARE(position->LoopEndMark(), -1);

        // A cue point set in the headphones on the song the main player plays shows there.
        rig.selectInLibrary({ "c.mp3" });
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::HeadphonePlay), Qt::LeftButton);
        rig.clock.advance(600);
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::HeadphoneStart), Qt::LeftButton);
        QVERIFY(window.player().NowPlayingPath().endsWith(QLatin1String("c.mp3")));
        const int newCue = window.library().m_arrSongs.FindByFileName("c.mp3")->GetStartPosition();
        QVERIFY(newCue != cue);
        QCOMPARE(position->CueMark(), newCue);
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::HeadphoneReset), Qt::LeftButton);
        QCOMPARE(position->CueMark(), -1);
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::HeadphoneStop), Qt::LeftButton);

        // Stopped, no song is on the slider: the plain one.
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kStopClick);
        QVERIFY(!position->HasOverview());
        QCOMPARE(position->CueMark(), -1);
    }

    void theBpmCounterPlaysTheHeadphoneSongWhileItIsOpen()
    {
        CueRig rig;
        rig.selectInLibrary({ "e.mp3" });
        bool playedWhileOpen = false;
        whenOpen<CBpmDialog>([&](CBpmDialog* counter) {
            playedWhileOpen = rig.headphone().IsOn();
            QTest::keyClick(counter, Qt::Key_Escape);
        });
        QTest::mouseClick(rig.control<CBitmapButton>(ctl::BpmCounter), Qt::LeftButton);
        QVERIFY(playedWhileOpen);
        QVERIFY(!rig.headphone().IsOn());
        QVERIFY(rig.messages.shown.isEmpty());
    }

    void padsPlayTheirEffectsOverTheLoweredMusicAndKeepThemForTheNextRun()
    {
        CueRig rig;
        CMainDialog* window = rig.window.get();
        // Fresh: every pad says "Empty" and plays nothing.
        QCOMPARE(rig.pad(7)->ToolTip().Text(), QStringLiteral("Empty"));
        QTest::mouseClick(rig.pad(7), Qt::LeftButton);
        QVERIFY(!window->effects().IsEffectOn());

        rig.selectInLibrary({ "b.mp3" });
        rig.dragSongs(rig.library().viewport(), rig.libraryPoint("b.mp3"), rig.pad(7), rig.pad(7)->rect().center());
        QCOMPARE(rig.pad(7)->ToolTip().Text(), rig.songPath("b.mp3"));

        rig.fillPlayList({ "a.mp3" });
        QTest::mouseClick(window, Qt::LeftButton, {}, mainlayout::kPlayClick);
        rig.clock.advance(300);
        CStreamBuffer* deck = window->player().CurrentChannel().Buffer();
        QCOMPARE(window->settings().Att, 30u);
        QTest::mouseClick(rig.pad(7), Qt::LeftButton);
        QVERIFY(window->effects().IsEffectOn());
        QCOMPARE(deck->Volume(), 70);
        // Any pad stops it, and starts nothing.
        QTest::mouseClick(rig.pad(3), Qt::LeftButton);
        QVERIFY(!window->effects().IsEffectOn());
        QCOMPARE(deck->Volume(), 100);

        // The duck slider at its bottom silences the music under an effect.
        auto* duck = rig.control<QSlider>(ctl::Duck);
        duck->setFocus();
        QTest::keyClick(duck, Qt::Key_End);
        QCOMPARE(window->settings().Att, 100u);
        QTest::mouseClick(rig.pad(7), Qt::LeftButton);
        QCOMPARE(deck->Volume(), 0);
        rig.clock.advance(3500); // the effect plays out; the song ends too
        QVERIFY(!window->effects().IsEffectOn());

        window->close();
        rig.window.reset();
        rig.start();
        QCOMPARE(rig.pad(7)->ToolTip().Text(), rig.songPath("b.mp3"));
        QCOMPARE(rig.window->effects().EffectPath(7), rig.songPath("b.mp3"));
        QCOMPARE(rig.window->settings().Att, 100u);
    }

    void dragsFromEachListLandWhereTheyAreDropped()
    {
        CueRig rig;
        CMainDialog& window = *rig.window;
        QWidget* library = rig.library().viewport();
        QWidget* list = rig.playList().viewport();
        QWidget* played = rig.played().viewport();
        QWidget* fader = controlOf<CStaticFader>(window, ctl::HeadphoneFader);
        QWidget* tagEditor = rig.control(ctl::TitleEdit);
        // The played list holds f.mp3; the headphone player e.mp3.
        window.playedModel().LogPlayed(window.library().m_arrSongs.FindByFileName("f.mp3"), rig.songPath("f.mp3"),
                                       QStringLiteral("00:03"), QDateTime::currentDateTime());
        const QPoint belowTheEntries(20, list->height() - 5);

        struct Case {
            const char* what;
            QStringList playList;
            QStringList selected; // in the library, or f.mp3 in the played list
            QWidget* from;
            int fromRow; // of the play list, or -1
            QWidget* to;
            int toRow;   // of the play list, or -1 for the point below its entries
            QStringList expected;
            int marked;
        };
        const Case cases[] = {
            { "two library songs onto the third row", { "c.mp3", "d.mp3", "e.mp3", "f.mp3" }, { "a.mp3", "b.mp3" },
              library, -1, list, 2, { "c.mp3", "d.mp3", "a.mp3", "b.mp3", "e.mp3", "f.mp3" }, 3 },
            { "a library song below the last entry", { "c.mp3", "d.mp3" }, { "a.mp3" }, library, -1, list, -1,
              { "c.mp3", "d.mp3", "a.mp3" }, 2 },
            { "entry 2 onto entry 5", { "c.mp3", "d.mp3", "e.mp3", "f.mp3", "a.mp3" }, {}, list, 1, list, 4,
              { "c.mp3", "e.mp3", "f.mp3", "d.mp3", "a.mp3" }, 4 },
            { "entry 2 below the last entry", { "c.mp3", "d.mp3", "e.mp3" }, {}, list, 1, list, -1,
              { "c.mp3", "e.mp3", "d.mp3" }, 2 },
            { "entry 2 onto itself", { "c.mp3", "d.mp3", "e.mp3" }, {}, list, 1, list, 1,
              { "c.mp3", "d.mp3", "e.mp3" }, 1 },
            { "a played song onto the first row", { "c.mp3", "d.mp3" }, { "f.mp3" }, played, -1, list, 0,
              { "f.mp3", "c.mp3", "d.mp3" }, 0 },
            { "the headphone song onto the second row", { "c.mp3", "d.mp3" }, { "e.mp3" }, fader, -1, list, 1,
              { "c.mp3", "e.mp3", "d.mp3" }, 1 },
            { "released over the tag editor", { "c.mp3", "d.mp3", "e.mp3" }, { "a.mp3" }, library, -1, tagEditor, -1,
              { "c.mp3", "d.mp3", "e.mp3" }, 1 },
        };
        for (const Case& c : cases) {
            rig.fillPlayList(c.playList);
            QPoint from = c.from == fader ? fader->rect().center() : QPoint();
            if (c.from == library) {
                rig.selectInLibrary(c.selected);
                from = rig.libraryPoint(c.selected.first());
            } else if (c.from == played) {
                from = rig.played().visualRect(window.playedModel().index(0, 0)).center();
                QTest::mouseClick(played, Qt::LeftButton, {}, from);
            } else if (c.from == fader) {
                rig.selectInLibrary(c.selected); // loads the headphone player
            } else {
                from = rig.playListRow(c.fromRow);
            }
            const QPoint to = c.to != list ? c.to->rect().center()
                                           : (c.toRow < 0 ? belowTheEntries : rig.playListRow(c.toRow));
            // The drag passes the second row on its way.
            rig.dragSongs(c.from, from, c.to, to, { { list, rig.playListRow(1) } });
            QCOMPARE(rig.playListTexts(), c.expected);
            QVERIFY2(rig.playList().DropHighlightRow() == c.marked, c.what);
            QVERIFY2(!QWidget::mouseGrabber(), c.what);
            QVERIFY2(!QGuiApplication::overrideCursor(), c.what);
        }
        // Library songs dropped keep what the library list shows.
        QCOMPARE(rig.list().GetAt(0).tag, window.library().m_arrSongs.FindByFileName("c.mp3")->GetSongId());
        // A click on the play list takes the mark away.
        QTest::mouseClick(list, Qt::LeftButton, {}, rig.playListRow(0));
        QCOMPARE(rig.playList().DropHighlightRow(), -1);
        QVERIFY(rig.messages.shown.isEmpty());
    }

    // A box that opens while a song is dragged (a card lost, a file that could not be
    // written) takes the mouse: the drag ends there and drops nothing, and the drags and
    // clicks after the box work as ever.
    void aBoxOpenedMidDragEndsTheDrag()
    {
        CueRig rig(MainWindowRig::Boxes::Real);
        BoxUser user;
        CMainDialog& window = *rig.window;
        QWidget* library = rig.library().viewport();
        QWidget* list = rig.playList().viewport();
        rig.fillPlayList({ "c.mp3", "d.mp3", "e.mp3" });
        rig.selectInLibrary({ "a.mp3" });
        const QPoint from = rig.libraryPoint("a.mp3");
        rig.press(library, from);
        rig.moveTo(library, from + QPoint(0, 3));
        rig.moveTo(library, from + QPoint(0, 16));
        rig.moveTo(list, rig.playListRow(1));
        QCOMPARE(QWidget::mouseGrabber(), &window);
        QCOMPARE(rig.playList().DropHighlightRow(), 1);

        // The button is still down when the box opens; the DJ lets go over the window
        // (blocked by the box), then clicks OK.
        user.answerNext(QMessageBox::Ok, rig.handle(), rig.inWindow(list, rig.playListRow(1)));
        rig.services.messages.show(Message { QStringLiteral("The sound card went away.") });
        QCOMPARE(user.texts, QStringList { "The sound card went away." });
        QCOMPARE(user.ignored, 0);
        QCOMPARE(user.underDragCursor, 0);
        QVERIFY(!QWidget::mouseGrabber());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(rig.playListTexts(), QStringList({ "c.mp3", "d.mp3", "e.mp3" }));
        QCOMPARE(rig.playList().DropHighlightRow(), 1); // as after a release outside the lists

        // A click on the play list is a click: it selects, drops nothing.
        QTest::mouseClick(rig.handle(), Qt::LeftButton, {}, rig.inWindow(list, rig.playListRow(2)));
        QCOMPARE(rig.playListTexts(), QStringList({ "c.mp3", "d.mp3", "e.mp3" }));
        QCOMPARE(rig.playList().currentIndex().row(), 2);
        // The next drag, of another kind, does what it says.
        rig.dragSongs(list, rig.playListRow(2), list, rig.playListRow(0));
        QCOMPARE(rig.playListTexts(), QStringList({ "e.mp3", "c.mp3", "d.mp3" }));
        QVERIFY(!QWidget::mouseGrabber());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(user.unexpected, 0);
    }

    void aDragShowsWhereItCanDropAndScrollsThePlayList()
    {
        CueRig rig;
        CMainDialog& window = *rig.window;
        QWidget* library = rig.library().viewport();
        QWidget* list = rig.playList().viewport();
        QStringList many;
        for (int i = 0; i < 40; ++i)
            many << QStringLiteral("%1.mp3").arg(QChar(u'a' + i % 6));
        rig.fillPlayList(many);
        QCoreApplication::processEvents(); // the list lays out its new rows
        rig.playList().scrollTo(rig.list().index(5, 0), QAbstractItemView::PositionAtTop);
        QCOMPARE(rig.playList().rowAt(0), 5);

        rig.selectInLibrary({ "a.mp3" });
        const QPoint from = rig.libraryPoint("a.mp3");
        rig.press(library, from);
        rig.moveTo(library, from + QPoint(0, 3));
        rig.moveTo(library, from + QPoint(0, 16));
        QCOMPARE(QWidget::mouseGrabber(), &window);
        const auto cursorIs = [](int id) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            return cursor && cursor->pixmap().toImage() == res::cursor(id).pixmap().toImage();
        };
        QVERIFY(cursorIs(res::kDragNoDrop));
        rig.moveTo(controlOf<CStaticFader>(window, ctl::HeadphoneFader), QPoint(5, 5)); // not for library songs
        QVERIFY(cursorIs(res::kDragNoDrop));
        rig.moveTo(rig.pad(1), QPoint(5, 5));
        QVERIFY(cursorIs(res::kDragDrop));

        // On the top visible row of the scrolled list: one row up per move.
        const QPoint top = rig.playList().visualRect(rig.list().index(5, 0)).center();
        rig.moveTo(list, top);
        QVERIFY(cursorIs(res::kDragDrop));
        QCOMPARE(rig.playList().DropHighlightRow(), 5);
        QCOMPARE(rig.playList().rowAt(0), 4);
        rig.moveTo(list, top + QPoint(1, 0));
        QCOMPARE(rig.playList().rowAt(0), 3);
        rig.release(controlOf<CStaticFader>(window, ctl::HeadphoneFader), QPoint(5, 5));
        QCOMPARE(rig.list().GetCount(), 40);
        QVERIFY(!QWidget::mouseGrabber());
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(MainCueTest)
#include "main_cue_test.moc"
