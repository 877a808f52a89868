// The live recording in the main window, as a DJ uses it: Ctrl+R wherever the focus is
// starts a recording into the Recording folder of the settings and stops it again, and
// the record panel sits in its own place on the loop buttons' row.

#include "MainWindowRig.h"

#include "app/MainLayout.h"
#include "app/panels/RecordingPanel.h"
#include "audio/LiveOutput.h"
#include "controls/CBitmapButton.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QtTest>

namespace {

void pressCtrlR(QWidget* focus)
{
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_R, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents();
}

// The recordings (not their CUE sheets) in a folder.
QFileInfoList recordingsIn(const QString& folder)
{
    QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    files.removeIf([](const QFileInfo& f) { return f.suffix().compare(QLatin1String("cue"), Qt::CaseInsensitive) == 0; });
    return files;
}

// The visible controls of the window whose place overlaps the record panel's.
QStringList overlapping(const QWidget& window, const QWidget& panel)
{
    QStringList names;
    for (const QWidget* w : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != &panel && w->isVisible() && w->geometry().intersects(panel.geometry()))
            names << w->objectName();
    return names;
}

} // namespace

class MainRecordingTest : public QObject {
    Q_OBJECT
private slots:
    void ctrlRStartsAndStopsARecording()
    {
        MainWindowRig rig;
        QTemporaryDir recordings;
        rig.store.writeString(QStringLiteral("Recording"), QStringLiteral("Folder"), recordings.path());
        rig.store.writeString(QStringLiteral("Recording"), QStringLiteral("Format"), QStringLiteral("WAV"));
        rig.addSong("first.mp3", { "First", "Artist", "Album", 128, 0 });
        CMainDialog& window = rig.start();
        auto* panel = controlOf<RecordingPanel>(window, ctl::RecordPanel);
        QVERIFY(panel);
        QWidget* title = controlOf<QLineEdit>(window, ctl::TitleEdit); // the focus is in the tag editor

        pressCtrlR(title);
        QVERIFY(panel->RecordButton()->isChecked());
        QVERIFY(!panel->RecordingText().isEmpty());
        QCOMPARE(recordingsIn(recordings.path()).size(), 1);
        const QString file = recordingsIn(recordings.path()).first().absoluteFilePath();
        QVERIFY(file.endsWith(QLatin1String(".wav")));
        // The key went to the window, not to the field that had the focus.
        QVERIFY(controlOf<QLineEdit>(window, ctl::TitleEdit)->text().isEmpty());
        rig.clock.advance(2000);

        pressCtrlR(title);
        QVERIFY(!panel->RecordButton()->isChecked());
        rig.clock.advanceUntil([&] { return QFileInfo::exists(LiveOutput::cueSheetPath(file)); }, 5000, 10);
        // One recording, kept, with its CUE sheet beside it; no message came.
        QCOMPARE(recordingsIn(recordings.path()).size(), 1);
        QVERIFY(QFileInfo(file).size() > 44);
        QVERIFY(QFileInfo::exists(LiveOutput::cueSheetPath(file)));
        QVERIFY(rig.messages.texts().isEmpty());

        // A second Ctrl+R starts a new file beside the first.
        rig.clock.advance(1000);
        pressCtrlR(title);
        QVERIFY(panel->RecordButton()->isChecked());
        QCOMPARE(recordingsIn(recordings.path()).size(), 2);
    }

    // The panel stands at its design place, clear of every other control, and keeps its
    // x while it follows the bottom edge.
    void thePanelHasAPlaceOfItsOwn()
    {
        MainWindowRig rig;
        CMainDialog& window = rig.start();
        auto* panel = controlOf<RecordingPanel>(window, ctl::RecordPanel);
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->geometry(), QRect(QPoint(137, 665), RecordingPanel::designSize()));
        QCOMPARE(overlapping(window, *panel), QStringList());
        QVERIFY(window.rect().contains(panel->geometry()));

        window.resize(mainlayout::kDesignSize + QSize(150, 100));
        QCOMPARE(panel->geometry(), QRect(QPoint(137, 765), RecordingPanel::designSize()));
        QCOMPARE(overlapping(window, *panel), QStringList());
        QVERIFY(panel->isVisible());
    }
};

QTEST_MAIN(MainRecordingTest)
#include "main_recording_test.moc"
