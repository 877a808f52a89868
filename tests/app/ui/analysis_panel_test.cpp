// The analysis line over a real analysis service on virtual time: silent before any song
// is handed over, counting down while songs are analysed, "up to date" after.

#include "app/panels/AnalysisPanel.h"
#include "library/AnalysisService.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "support/TestHome.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class AnalysisPanelTest : public QObject {
    Q_OBJECT
private slots:
    void itSaysNothingUntilSongsComeThenCountsThemDown()
    {
        QTemporaryDir music;
        QStringList library;
        for (int i = 0; i < 3; ++i) {
            const QString path = music.filePath(QStringLiteral("song%1.mp3").arg(i));
            QVERIFY(QFile::copy(fixturePath(QStringLiteral("tone440_stereo_44k")), path));
            library << path;
        }
        VirtualClock clock;
        ScriptedMessages messages;
        AnalysisService analysis({ clock, messages, music.filePath(QStringLiteral("analysis.db")), {}, 1 });
        AnalysisPanel line({ analysis });

        // The start-up scan has not handed the library over yet.
        clock.advance(100);
        QCOMPARE(line.Text(), QString());
        QVERIFY(!line.Busy());

        analysis.SetLibrary(library);
        QCOMPARE(line.Text(), AnalysisPanel::progressText(3));
        QVERIFY(line.Busy());
        QVERIFY(clock.advanceUntil([&] { return analysis.SongsLeft() == 0; }, 60000, 1));
        QCOMPARE(line.Text(), QStringLiteral("Analysis up to date"));
        QVERIFY(!line.Busy());
        QVERIFY(messages.shown.isEmpty());
    }
};

QTEST_MAIN(AnalysisPanelTest)
#include "analysis_panel_test.moc"
