// The overview behind a position slider for a song the analysis has not reached yet: the
// song on the slider is analysed ahead of the library's queue, and its overview shows as
// soon as it is.

#include "app/panels/SliderOverview.h"
#include "controls/CPositionSlider.h"
#include "library/AnalysisService.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "support/TestHome.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class SliderOverviewTest : public QObject {
    Q_OBJECT
private slots:
    void aSongOnTheSliderIsAnalysedAheadOfTheLibrary()
    {
        QTemporaryDir music;
        QStringList library;
        for (int i = 0; i < 12; ++i) {
            const QString path = music.filePath(QStringLiteral("song%1.mp3").arg(i));
            QVERIFY(QFile::copy(fixturePath(QStringLiteral("tone440_stereo_44k")), path));
            library << path;
        }
        VirtualClock clock;
        ScriptedMessages messages;
        AnalysisService analysis({ clock, messages, music.filePath(QStringLiteral("analysis.db")), {}, 1 });
        CPositionSlider slider;
        SliderOverview overview(analysis, slider);

        analysis.SetLibrary(library);
        // The last of the library, long before its turn.
        overview.ShowSong(library.last());
        QVERIFY(!slider.HasOverview());
        QVERIFY(clock.advanceUntil([&] { return slider.HasOverview(); }, 1000, 1));
        QVERIFY2(analysis.SongsLeft() >= library.size() - 3, qPrintable(QString::number(analysis.SongsLeft())));
        QVERIFY(messages.shown.isEmpty());
    }
};

QTEST_MAIN(SliderOverviewTest)
#include "slider_overview_test.moc"
