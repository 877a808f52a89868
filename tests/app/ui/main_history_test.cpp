// The played list in the window and what the window keeps from one run to the next:
// songs logged as the main player starts them, the history on disk before the close,
// the played list's menu (save, clear, print to PDF), queueing again, and the play list,
// window size and bars restored at the next start.

#include "MainWindowRig.h"

#include "app/BitmapStatics.h"
#include "app/MainLayout.h"
#include "app/player/MainPlayer.h"
#include "controls/CSplitBar.h"
#include "library/SongListModel.h"
#include "library/ui/CSongListCtrl.h"
#include "platform/AtomicFile.h"
#include "platform/BackgroundFileWriter.h"
#include "playlists/PlayListModel.h"
#include "playlists/PlayedHistoryFile.h"
#include "playlists/PlayedListModel.h"
#include "playlists/ui/CPlayedListCtrl.h"

#include <QMenu>
#include <QPrinter>
#include <QRegularExpression>

namespace {

struct HistoryRig : MainWindowRig {
    HistoryRig()
    {
        addSong(QStringLiteral("first.mp3"), { "First", "Marla Voss", "Night Shift", 128, 35 });
        addSong(QStringLiteral("second.mp3"), { "Second", "Sunset Strip", "Glitter", 118, 4 });
    }

    // A press and a release on the Skip bitmap.
    void skip() const
    {
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, transportBitmap(*window, 3)->geometry().center());
    }
    // Queues two songs, plays the first and skips into the second; both are logged.
    void playTwo(const QString& first, const QString& second)
    {
        queue(first);
        queue(second);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, mainlayout::kPlayClick);
        QCOMPARE(playedNames(), QStringList { first });
        clock.advance(500);
        skip();
        QVERIFY(clock.advanceUntil([this] { return playedNames().size() == 2; }, 10000, 10));
    }
    CSongListCtrl& library() const { return *control<CSongListCtrl>(1008); }
    CPlayedListCtrl& played() const { return *control<CPlayedListCtrl>(1012); }
    PlayListModel& playList() const { return window->playListModel(); }
    QString historyFile() const { return home.paths().dataFile(playedHistoryFileName()); }

    // Selects a library song and presses Enter, as a DJ queues it.
    void queue(const QString& fileName) const
    {
        const SongListModel& model = window->libraryModel();
        for (int row = 0; row < model.GetCount(); ++row)
            if (model.CellText(row, 0) == fileName)
                library().selectRow(row);
        QTest::keyClick(&library(), Qt::Key_Return);
    }
    QStringList playListTexts() const
    {
        QStringList texts;
        for (const PlayListEntry& e : playList().Entries())
            texts << e.text;
        return texts;
    }
    QStringList playedNames() const
    {
        QStringList names;
        for (const CPlayedRecord& r : window->playedModel().Records())
            names << r.name;
        return names;
    }
    QPoint playedRow(int row) const
    {
        return played().visualRect(window->playedModel().index(row, 0)).center();
    }
    // A right click on the played list, as the user opens its menu.
    QMenu* openPlayedMenu(const QPoint& at) const
    {
        QTest::mouseClick(played().viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, played().viewport()->mapToGlobal(at));
        QApplication::sendEvent(played().viewport(), &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static QAction* item(QMenu* menu, const QString& text)
    {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // Opens the menu on the first row and picks an item of its "List" submenu with the
    // keys: down to "List", right into the submenu, down to the item, Enter.
    void chooseInList(const QString& text) const
    {
        QMenu* menu = openPlayedMenu(playedRow(0));
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction()->text(), QStringLiteral("List"));
        QTest::keyClick(menu, Qt::Key_Right);
        QMenu* sub = menu->activeAction()->menu();
        QVERIFY(sub->isVisible());
        while (sub->activeAction() && sub->activeAction()->text() != text)
            QTest::keyClick(sub, Qt::Key_Down);
        QVERIFY(sub->activeAction());
        QTest::keyClick(sub, Qt::Key_Return);
    }
    // Clicks a menu item where it is drawn.
    static void click(QMenu* menu, QAction* action)
    {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }
};

void dragBar(CSplitBar& bar, int delta, bool vertical)
{
    const QPoint press(2, 2);
    const auto send = [&bar](QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(bar.mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &e);
    };
    send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, press + (vertical ? QPoint(delta, 0) : QPoint(0, delta)), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);
}

int pdfPages(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type /Page[^s]"))));
}

} // namespace

class MainHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void aStartedSongIsLoggedAndOnDiskBeforeTheClose()
    {
        HistoryRig rig;
        CMainDialog& window = rig.start();
        // Started first, then mixed into with Skip: logged newest first.
        rig.playTwo(QStringLiteral("second.mp3"), QStringLiteral("first.mp3"));
        QCOMPARE(rig.playedNames(), (QStringList { "first.mp3", "second.mp3" }));
        const PlayedListModel& played = window.playedModel();
        QCOMPARE(played.index(1, 1).data().toString(), QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
        QVERIFY(QRegularExpression(QStringLiteral("^(1[0-2]|[1-9]):[0-5]\\d:[0-5]\\d [AP]M$"))
                    .match(played.index(1, 2).data().toString())
                    .hasMatch());
        QCOMPARE(played.index(1, 3).data().toString(), QStringLiteral("00:03"));
        QCOMPARE(played.index(1, 4).data().toString(), QStringLiteral("118"));
        // The date, the time, the length and the BPM are shown whole, not cut short.
        auto& playedList = *window.findChild<CPlayedListCtrl*>();
        for (int column : { 1, 2, 3, 4 }) {
            const QString text = played.index(1, column).data().toString();
            QVERIFY2(playedList.fontMetrics().horizontalAdvance(text) < playedList.columnWidth(column) - 8,
                     qPrintable(text));
        }

        // Both are on disk a moment later, without a close.
        rig.clock.advance(BackgroundFileWriter::kTickMs);
        QByteArray bytes;
        QVERIFY(readWholeFile(rig.historyFile(), bytes));
        QCOMPARE(decodePlayedHistory(bytes).records, played.Records());
        QVERIFY(rig.messages.shown.isEmpty());
    }

    void theMenuSavesClearsAndPrintsAndRowsQueueAgain()
    {
        HistoryRig rig;
        CMainDialog& window = rig.start();
        rig.playTwo(QStringLiteral("first.mp3"), QStringLiteral("second.mp3"));
        // The random fill would play on: the DJ stops the set.
        QTest::mouseClick(&window, Qt::LeftButton, {}, mainlayout::kStopClick);
        QVERIFY(!window.player().m_bPlayerOn);

        // Nothing selected: "List" holds Save... and Clear, both greyed; &Print is there.
        QMenu* menu = rig.openPlayedMenu(QPoint(5, rig.played().viewport()->height() - 5));
        QVERIFY(menu);
        QVERIFY(HistoryRig::item(menu, QStringLiteral("&Print")));
        QAction* list = HistoryRig::item(menu, QStringLiteral("List"));
        QVERIFY(list && list->menu());
        QVERIFY(!HistoryRig::item(list->menu(), QStringLiteral("Save..."))->isEnabled());
        QVERIFY(!HistoryRig::item(list->menu(), QStringLiteral("Clear"))->isEnabled());
        menu->close();

        // Print to a PDF file, as the print dialog would set it up.
        const QString pdf = rig.home.file(QStringLiteral("night.pdf"));
        window.SetPrinterChooser([pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            return true;
        });
        menu = rig.openPlayedMenu(rig.playedRow(0));
        HistoryRig::click(menu, HistoryRig::item(menu, QStringLiteral("&Print")));
        QCOMPARE(pdfPages(pdf), 1);
        QVERIFY(!QGuiApplication::overrideCursor());

        // Double click queues the row again at the end of the play list (which the random
        // fill may have filled); Enter queues the selection in list order.
        const int before = rig.playList().GetCount();
        QTest::mouseDClick(rig.played().viewport(), Qt::LeftButton, {}, rig.playedRow(1));
        QCOMPARE(rig.playListTexts().mid(before), QStringList { "first.mp3" });
        QTest::mouseClick(rig.played().viewport(), Qt::LeftButton, {}, rig.playedRow(0));
        QTest::mouseClick(rig.played().viewport(), Qt::LeftButton, Qt::ShiftModifier, rig.playedRow(1));
        QTest::keyClick(&rig.played(), Qt::Key_Return);
        QCOMPARE(rig.playListTexts().mid(before), (QStringList { "first.mp3", "second.mp3", "first.mp3" }));

        // A row selected: Save... writes the whole list through the file dialog.
        const QString saved = rig.home.file(QStringLiteral("night.doc"));
        rig.dialogs.answers.enqueue(saved);
        rig.chooseInList(QStringLiteral("Save..."));
        QByteArray bytes;
        QVERIFY(readWholeFile(saved, bytes));
        QCOMPARE(bytes.count('\n'), 3);
        QVERIFY(bytes.startsWith("Spinhall Playlist\n" + QFile::encodeName(rig.musicFolder()) + "second.mp3   |   "));

        // Clear empties the list without asking; the close leaves the count 0, and the
        // file as this run found it is kept.
        rig.chooseInList(QStringLiteral("Clear"));
        QCOMPARE(window.playedModel().GetCount(), 0);
        window.close();
        QVERIFY(readWholeFile(rig.historyFile(), bytes));
        QCOMPARE(bytes, QByteArray::fromHex("00000000"));
        QVERIFY(rig.messages.shown.isEmpty());
    }

    void theNextStartRestoresThePlayListTheSizeAndTheBars()
    {
        HistoryRig rig;
        CMainDialog& first = rig.start();
        rig.queue(QStringLiteral("second.mp3"));
        rig.queue(QStringLiteral("first.mp3"));
        // Taller (the test screen is no wider than the design size).
        first.resize(first.size() + QSize(0, 80));
        dragBar(*rig.control<CSplitBar>(1072), -40, true);
        dragBar(*rig.control<CSplitBar>(1171), 50, false);
        const QSize size = first.size();
        const QMap<int, QRect> places { { 1008, rig.rectOf(1008) }, { 1010, rig.rectOf(1010) },
                                        { 1012, rig.rectOf(1012) }, { 1072, rig.rectOf(1072) },
                                        { 1171, rig.rectOf(1171) } };
        // The play list is on disk shortly after the change, before any close.
        rig.clock.advance(1000);
        QByteArray bytes;
        QVERIFY(readWholeFile(rig.home.paths().dataFile(QStringLiteral("CurrentPlayList.doc")), bytes));
        QCOMPARE(bytes.count('\n'), 3);
        const QPoint corner = first.pos();
        first.close();
        rig.window.reset();
        {
            // Where the window stood, for the next start to put it there again.
            CRegistrySettings reg(rig.store);
            QVERIFY(reg.OpenOrCreate(QStringLiteral("Main Window\\")));
            int left = -1, top = -1;
            QVERIFY(reg.ReadDword(QStringLiteral("Left"), left) && reg.ReadDword(QStringLiteral("Top"), top));
            QCOMPARE(QPoint(left, top), corner);
        }

        CMainDialog& second = rig.start();
        QCOMPARE(rig.playListTexts(), (QStringList { "second.mp3", "first.mp3" }));
        QCOMPARE(second.size(), size);
        for (auto it = places.cbegin(); it != places.cend(); ++it)
            QCOMPARE(rig.rectOf(it.key()), it.value());
        QVERIFY(rig.messages.shown.isEmpty());
    }

    void storedPlacementsBeyondAnyScreenKeepTheWindowOnIt_data()
    {
        QTest::addColumn<quint32>("stored");
        QTest::newRow("2^31") << quint32(0x80000000u);
        QTest::newRow("2^32 - 1") << quint32(0xFFFFFFFFu);
        QTest::newRow("zero") << quint32(0);
    }

    void storedPlacementsBeyondAnyScreenKeepTheWindowOnIt()
    {
        QFETCH(quint32, stored);
        HistoryRig rig;
        {
            CRegistrySettings reg(rig.store);
            QVERIFY(reg.OpenOrCreate(QStringLiteral("Main Window\\")));
            for (const char* name : { "Width", "Height", "LibraryBar", "PlayListBar" })
                QVERIFY(reg.WriteDword(QString::fromLatin1(name), stored));
        }
        CMainDialog& window = rig.start();
        const QSize screen = window.screen()->availableGeometry().size().expandedTo(window.minimumSize());
        QVERIFY(window.width() <= screen.width() && window.height() <= screen.height());
        for (int bar : { 1072, 1171 })
            QVERIFY2(QRect(QPoint(), window.size()).contains(rig.rectOf(bar)), qPrintable(QString::number(bar)));
    }

    void aSongThePlayListFileCannotHoldIsSaidOnce()
    {
        HistoryRig rig;
        CMainDialog& window = rig.start();
        const QString bar = rig.home.file(QStringLiteral("m/bar|bar.mp3"));
        const QString good = rig.home.file(QStringLiteral("m/good.mp3"));
        window.OpenFiles({ bar, good });
        rig.clock.advance(1000);
        QCOMPARE(rig.messages.shown.size(), 1);
        QVERIFY2(rig.messages.shown[0].text.contains(QStringLiteral("bar|bar.mp3")), qPrintable(rig.messages.shown[0].text));
        QVERIFY(rig.messages.shown[0].text.contains(QStringLiteral("next start")));
        QByteArray bytes;
        QVERIFY(readWholeFile(rig.home.paths().dataFile(QStringLiteral("CurrentPlayList.doc")), bytes));
        QCOMPARE(bytes, "Spinhall Playlist\n" + good.toUtf8() + "   |   \n");

        // Later saves, the one at close included, do not say it again.
        rig.queue(QStringLiteral("first.mp3"));
        rig.clock.advance(1000);
        window.close();
        QCOMPARE(rig.messages.shown.size(), 1);
    }

    void aDamagedPlayListOfTheLastRunIsSetAsideAndSaid()
    {
        HistoryRig rig;
        rig.start();
        rig.window->close();
        rig.window.reset();
        const QString file = rig.home.paths().dataFile(QStringLiteral("CurrentPlayList.doc"));
        QVERIFY(writeFileAtomically(file, "not a play list\n/x/a.mp3   |   \n"));

        rig.start();
        QCOMPARE(rig.playList().GetCount(), 0);
        QCOMPARE(rig.messages.shown.size(), 1);
        QVERIFY(rig.messages.shown[0].text.contains(QStringLiteral("damaged")));
        const QStringList aside = QDir(rig.home.dir()).entryList({ QStringLiteral("CurrentPlayList.doc.damaged-*") });
        QCOMPARE(aside.size(), 1);
    }
};

QTEST_MAIN(MainHistoryTest)
#include "main_history_test.moc"
