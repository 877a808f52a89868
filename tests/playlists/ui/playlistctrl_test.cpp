// The play list view 1010 on the offscreen platform: files dropped from a file manager,
// the right-click menu and its commands, the drop highlight of a drag.

#include "library/CSongArray.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "playlists/PlayListCommands.h"
#include "playlists/PlayListModel.h"
#include "playlists/ui/CMyListCtrl2.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

struct Rig {
    CSongArray songs;
    PlayListModel list;
    ScriptedMessages messages;
    ScriptedFileDialogs dialogs;
    // The commands work on the four objects above and the view on the list and the commands, so
    // the order of declaration has to stay as it is.
    PlayListCommands commands { list, songs, messages, dialogs };
    CMyListCtrl2 view { list, commands };

    Rig()
    {
        view.resize(500, 300);
        // Shown because the tests need laid-out rows, a popup over the viewport and a native
        // window to click in.
        view.show();
    }
    // The dropped-file tag lets a test queue a path without adding a library song.
    void add(const char* path) { list.InsertEntry(list.GetCount(), { QString::fromLatin1(path), kTagDroppedFile }); }

    // Right-clicks the list and returns the menu it opens.
    QMenu* openMenu()
    {
        // The event carries the same point twice, in viewport and in global coordinates. Once it
        // has been handled the menu is the active popup; if none opened, the result is null, which
        // callers check.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), view.viewport()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(view.viewport(), &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static QAction* action(QMenu* menu, PlayListCommand command)
    {
        // Actions are found by the command number in their data, so the lookup does not depend on
        // the wording or the order of the menu.
        for (QAction* a : menu->actions())
            if (a->data().toInt() == command)
                return a;
        return nullptr;
    }
};

} // namespace

class PlayListCtrlTest : public QObject {
    Q_OBJECT
private slots:
    void isThePlayListWithItsColumns()
    {
        Rig rig;
        QCOMPARE(rig.view.objectName(), QStringLiteral("1010"));
        QCOMPARE(rig.view.selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(rig.view.showGrid());
        QVERIFY(rig.view.viewport()->acceptDrops());
        // The header has to show the same widths that PlayListModel::ColumnWidth gives.
        const int widths[] = { 200, 80, 80, 80 };
        for (int c = 0; c < 4; ++c)
            QCOMPARE(rig.view.horizontalHeader()->sectionSize(c), widths[c]);
    }

    void fileManagerDropAddsTheMp3Only()
    {
        Rig rig;
        rig.add("/x/first.mp3");
        QMimeData mime;
        mime.setUrls({ QUrl::fromLocalFile(QStringLiteral("/home/dj/Song.MP3")),
                       QUrl::fromLocalFile(QStringLiteral("/home/dj/notes.txt")) });
        const QPoint at(30, 30);
        // A drag has to enter before it can be dropped, and accepting it here is what tells the
        // source that files are welcome.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(rig.view.viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(rig.view.viewport(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(rig.list.GetCount(), 1); // taken once the drop is over
        // Delivers the event the view posted for itself during the drop; until then the list still
        // has its one entry.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(rig.list.GetCount(), 2);
        QCOMPARE(rig.list.GetAt(1).text, QStringLiteral("/home/dj/Song.MP3"));
        QCOMPARE(rig.list.GetAt(1).tag, kTagDroppedFile);
        QVERIFY(rig.list.GetAt(1).length.isEmpty());

        // A play list of another player adds its songs, in the drop's order.
        QTemporaryDir dir;
        const QString m3u = dir.filePath(QStringLiteral("set.m3u"));
        QFile file(m3u);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Lines starting with # are not songs. The absolute path is taken as it stands, and
        // "rel/two.mp3" is looked for beside the play list, so it becomes a path inside the
        // temporary folder.
        file.write("#EXTM3U\n#EXTINF:10,One\n/home/dj/one.mp3\nrel/two.mp3\n");
        file.close();
        QMimeData lists;
        lists.setUrls({ QUrl::fromLocalFile(QStringLiteral("/home/dj/before.mp3")), QUrl::fromLocalFile(m3u),
                        QUrl::fromLocalFile(QStringLiteral("/home/dj/after.mp3")) });
        QDragEnterEvent listEnter(at, Qt::CopyAction, &lists, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(rig.view.viewport(), &listEnter);
        QDropEvent listDrop(QPointF(at), Qt::CopyAction, &lists, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(rig.view.viewport(), &listDrop);
        QVERIFY(listDrop.isAccepted());
        QCoreApplication::sendPostedEvents();
        // Two entries were there, and before, one, two and after make six: the play list's songs
        // take its place between the two files dropped around it.
        QCOMPARE(rig.list.GetCount(), 6);
        QCOMPARE(rig.list.GetAt(2).text, QStringLiteral("/home/dj/before.mp3"));
        QCOMPARE(rig.list.GetAt(3).text, QStringLiteral("/home/dj/one.mp3"));
        QCOMPARE(rig.list.GetAt(4).text, dir.filePath(QStringLiteral("rel/two.mp3")));
        QCOMPARE(rig.list.GetAt(5).text, QStringLiteral("/home/dj/after.mp3"));
        // The songs named in the play list were never created on disk, and still they are queued
        // without a message.
        QVERIFY(rig.messages.shown.isEmpty());

        // Anything that is not files is refused.
        QMimeData text;
        // The text looks like a path, but only file URLs count as files.
        text.setText(QStringLiteral("/home/dj/a.mp3"));
        QDragEnterEvent other(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(rig.view.viewport(), &other);
        QVERIFY(!other.isAccepted());
    }

    void contextMenuOffersTheFourCommands()
    {
        Rig rig;
        rig.add("/x/a.mp3");
        rig.add("/x/b.mp3");
        QMenu* menu = rig.openMenu();
        QVERIFY(menu);
        QStringList texts;
        for (QAction* a : menu->actions())
            texts << a->text();
        QCOMPARE(texts, (QStringList { "&Remove item from list", "&Clear List", "Load Playlist...", "Save Playlist..." }));
        QVERIFY(!Rig::action(menu, kCmdRemoveItem)->isEnabled()); // nothing selected

        // Clear answered No leaves the list as it was.
        rig.messages.answers.enqueue(MsgAnswer::No);
        Rig::action(menu, kCmdClearList)->trigger();
        // Triggering an action from code does not close the menu, and an open one could be
        // mistaken for the next.
        menu->close();
        QCOMPARE(rig.list.GetCount(), 2);
        // One message means that the user was asked, and asked once.
        QCOMPARE(rig.messages.shown.size(), 1);

        // With an entry selected, Remove takes it.
        rig.view.selectRow(1);
        // A new menu is opened after selecting, because the Remove command of the first one was
        // disabled for want of a selection.
        menu = rig.openMenu();
        QVERIFY(menu);
        QAction* remove = Rig::action(menu, kCmdRemoveItem);
        QVERIFY(remove->isEnabled());
        remove->trigger();
        menu->close();
        QCOMPARE(rig.list.GetCount(), 1);
        QCOMPARE(rig.list.GetAt(0).text, QStringLiteral("/x/a.mp3"));

        // Load goes through the file dialog.
        menu = rig.openMenu();
        Rig::action(menu, kCmdLoadPlaylist)->trigger();
        menu->close();
        // A recorded request shows that the command got as far as asking for a file.
        QCOMPARE(rig.dialogs.requests.size(), 1);
    }

    void aClickEndsTheDropHighlight()
    {
        Rig rig;
        rig.add("/x/a.mp3");
        rig.add("/x/b.mp3");
        // The highlight sits on row 1 and the click goes to row 0, so the two cannot be confused:
        // afterwards there is no highlight (-1) and row 0 is selected.
        rig.view.SetDropHighlightRow(1);
        QCOMPARE(rig.view.DropHighlightRow(), 1);
        QTest::mouseClick(rig.view.viewport(), Qt::LeftButton, {}, rig.view.visualRect(rig.list.index(0, 0)).center());
        QCOMPARE(rig.view.DropHighlightRow(), -1);
        QCOMPARE(rig.view.SelectedRow(), 0);
    }

    // The menu acts on the selection when its command is chosen.  While it is open the
    // main player takes the first song off the list: the selected entry moves up a row,
    // and Remove must still take that entry, not the one now in its old row.
    void removeTakesTheEntrySelectedWhenItIsChosen()
    {
        Rig rig;
        rig.add("/x/a.mp3");
        rig.add("/x/b.mp3");
        rig.add("/x/c.mp3");
        rig.view.selectRow(1);
        // The press and release go to the native window and not to the widget, so the menu opens
        // the way it does for a real right click. That calls for window coordinates, hence the
        // mapping below.
        QWindow* window = rig.view.window()->windowHandle();
        const QPoint at = rig.view.viewport()->mapTo(rig.view.window(), rig.view.visualRect(rig.list.index(1, 0)).center());
        QTest::mousePress(window, Qt::RightButton, {}, at);
        QTest::mouseRelease(window, Qt::RightButton, {}, at);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        rig.list.RemoveAt(0); // the player took "a"
        // The selection stays with "b", which has moved from row 1 to row 0.
        QCOMPARE(rig.view.SelectedRow(), 0);
        QAction* remove = Rig::action(menu, kCmdRemoveItem);
        // The list is now b, c. Removing the selected row 0 leaves c; a row number remembered from
        // when the menu opened would be 1 and would have taken c instead.
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(remove).center());
        QCOMPARE(rig.list.GetCount(), 1);
        QCOMPARE(rig.list.GetAt(0).text, QStringLiteral("/x/c.mp3"));
    }
};

// Supplies main with a QApplication and runs the private slots as tests. The moc file is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(PlayListCtrlTest)
#include "playlistctrl_test.moc"
