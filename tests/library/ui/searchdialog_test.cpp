// The drive scan as the user sees it: the search dialog over a real tree on virtual time.

#include "controls/CAnimateCtrl.h"
#include "library/DirectoryList.h"
#include "library/ScanPlanning.h"
#include "library/SongLibrary.h"
#include "library/ui/CSearchDialog.h"
#include "library/ui/RunDriveScan.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "resources/Resources.h"

#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

// Checks the search dialog first by itself and then as part of a complete drive scan. A
// VirtualClock takes the place of real time, so the animation and the scan move only when a test
// advances it. In the scan test RunDriveScan hides the window and shows the dialog at once, the
// work is done on the next advance, and then the window returns, the finish callback runs and the
// dialog is left for deferred deletion.
class SearchDialogTest : public QObject {
    Q_OBJECT
private slots:
    void showsItsTextsAndAnimation()
    {
        VirtualClock clock;
        CSearchDialog dialog(clock);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Searching Drives for MP3 Files..... Please Wait....."));
        QCOMPARE(dialog.TemplateId(), 224);
        QVERIFY(dialog.IsModeless());
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
            return l->text()
                == QStringLiteral("Searching all drives for MP3 files. This may take a few minutes depending on how many "
                                  "drives and MP3 files you have. Please Wait...");
        }));
        // With no button there is nothing in the dialog to press to end the scan.
        QVERIFY(dialog.findChildren<QPushButton*>().isEmpty());

        QVERIFY(dialog.Animation()->Playing());
        const int frames = dialog.Animation()->FrameCount();
        // Three full rounds plus one frame: with N frames that is 3N + 1 steps from frame 0, which
        // ends on frame 1 only if the animation loops.
        clock.advance(qint64(res::kSearchAnimationFrameMs) * frames * 3 + res::kSearchAnimationFrameMs);
        QVERIFY(dialog.Animation()->Playing());
        QCOMPARE(dialog.Animation()->CurrentFrame(), 1);

        // The values are folders, songs found and songs read; while the last is 0 its part of the
        // text is left out.
        dialog.SetProgress({ 12, 340, 0 });
        QCOMPARE(dialog.ProgressText(), QStringLiteral("Folders searched: 12    Songs found: 340"));
        dialog.SetProgress({ 20, 400, 55 });
        QCOMPARE(dialog.ProgressText(), QStringLiteral("Folders searched: 20    Songs found: 400    Songs read: 55"));
    }

    void escapeAndCloseDoNotEndIt()
    {
        VirtualClock clock;
        // QPointer turns null when the dialog is deleted, so the test can tell a hidden dialog
        // from a destroyed one.
        QPointer<CSearchDialog> dialog(new CSearchDialog(clock));
        dialog->show();
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->close());
        QCoreApplication::processEvents();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // The refused close left the dialog alive, so the test deletes it, while the clock it was
        // given still exists.
        delete dialog;
    }

    void scanHidesTheWindowAndBringsItBackWithTheNewLibrary()
    {
        TestHome home;
        QTemporaryDir tree;
        QDir().mkpath(tree.filePath(QStringLiteral("Music/Album")));
        QFile song(tree.filePath(QStringLiteral("Music/Album/one.mp3")));
        QVERIFY(song.open(QIODevice::WriteOnly));
        // The content is not MP3 audio, yet the scan below still counts the song as found and
        // read.
        song.write(QByteArray(300, 'x'));
        song.close();

        VirtualClock clock;
        ScriptedMessages messages;
        SongLibrary library(clock, messages, home.paths());
        QWidget window;
        window.show();
        int finished = 0;
        bool windowShownAtFinish = false;
        const ScanPlan plan = planScan({ tree.path() }, {}, {}, [](const MountEntry&) { return false; });
        QVERIFY(RunDriveScan(library, clock, plan, &window, [&] {
            ++finished;
            windowShownAtFinish = window.isVisible();
        }));

        QVERIFY(!window.isVisible());
        QPointer<CSearchDialog> dialog;
        // RunDriveScan returns only whether it started, so the dialog has to be looked up among
        // the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<CSearchDialog*>(w))
                dialog = d;
        }
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!RunDriveScan(library, clock, plan, &window, {})); // one at a time

        // Advancing by 0 runs what is already due; that is enough for the whole scan, without any
        // time passing.
        clock.advance(0);
        QCOMPARE(finished, 1);
        QVERIFY(windowShownAtFinish);
        QVERIFY(window.isVisible());
        QCOMPARE(library.m_arrSongs.GetSize(), 1);
        // Only the folder that holds a song is listed, with a slash at its end; the tree's root
        // and "Music" are not.
        QCOMPARE(library.DirectoryList(),
                 (QStringList { allSongsEntry(), tree.filePath(QStringLiteral("Music/Album")) + QLatin1Char('/') }));
        QVERIFY(dialog);
        QVERIFY(!dialog->isVisible());
        // The three folders are the root, "Music" and "Music/Album". The text can still be read
        // because the dialog is hidden but not yet deleted.
        QCOMPARE(dialog->ProgressText(), QStringLiteral("Folders searched: 3    Songs found: 1    Songs read: 1"));
        // The test does not return to an event loop here, so the deferred deletion has to be
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog);
    }
};

QTEST_MAIN(SearchDialogTest)
#include "searchdialog_test.moc"
