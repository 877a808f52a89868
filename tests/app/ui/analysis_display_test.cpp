// What the window shows of the background analysis, over a real analysis service on
// virtual time with one worker: the analysis line (silent before any song is handed over,
// counting down, "up to date" after) and the overview behind a position slider (the song
// on the slider analysed ahead of the library's queue).

#include "app/panels/AnalysisPanel.h"
#include "app/panels/SliderOverview.h"
#include "controls/CPositionSlider.h"
#include "library/AnalysisService.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "support/TestHome.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A library of `songs` copies of a tone song and the service that analyses it.
struct AnalysisRig {
    explicit AnalysisRig(int songs)
    {
        for (int i = 0; i < songs; ++i) {
            const QString path = music.filePath(QStringLiteral("song%1.mp3").arg(i));
            if (QFile::copy(fixturePath(QStringLiteral("tone440_stereo_44k")), path))
                library << path;
        }
    }

    QTemporaryDir music;
    QStringList library;
    VirtualClock clock;
    ScriptedMessages messages;
    AnalysisService analysis { { clock, messages, music.filePath(QStringLiteral("analysis.db")), {}, 1 } };
};

} // namespace

class AnalysisDisplayTest : public QObject {
    Q_OBJECT
private slots:
    void theLineSaysNothingUntilSongsComeThenCountsThemDown()
    {
        AnalysisRig rig(3);
        QCOMPARE(rig.library.size(), 3);
        AnalysisPanel line({ rig.analysis });

        // The start-up scan has not handed the library over yet.
        rig.clock.advance(100);
        QCOMPARE(line.Text(), QString());
        QVERIFY(!line.Busy());

        rig.analysis.SetLibrary(rig.library);
        QCOMPARE(line.Text(), AnalysisPanel::progressText(3));
        QVERIFY(line.Busy());
        QVERIFY(rig.clock.advanceUntil([&] { return rig.analysis.SongsLeft() == 0; }, 60000, 1));
        QCOMPARE(line.Text(), QStringLiteral("Analysis up to date"));
        QVERIFY(!line.Busy());
        QVERIFY(rig.messages.shown.isEmpty());
    }

    void aSongOnTheSliderIsAnalysedAheadOfTheLibrary()
    {
        AnalysisRig rig(12);
        QCOMPARE(rig.library.size(), 12);
        CPositionSlider slider;
        SliderOverview overview(rig.analysis, slider);

        rig.analysis.SetLibrary(rig.library);
        // The last of the library, long before its turn.
        overview.ShowSong(rig.library.last());
        QVERIFY(!slider.HasOverview());
        QVERIFY(rig.clock.advanceUntil([&] { return slider.HasOverview(); }, 1000, 1));
        QVERIFY2(rig.analysis.SongsLeft() >= rig.library.size() - 3, qPrintable(QString::number(rig.analysis.SongsLeft())));
        QVERIFY(rig.messages.shown.isEmpty());
    }
};

QTEST_MAIN(AnalysisDisplayTest)
#include "analysis_display_test.moc"
