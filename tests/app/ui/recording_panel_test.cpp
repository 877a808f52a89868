// The record panel on a null main card under virtual time: its button used with the
// mouse, its display read as the user reads it, a full disk, a recording that cannot
// start and a stream with no server to go to.

#include "app/panels/LiveStatusText.h"
#include "app/panels/RecordingPanel.h"
#include "audio/LiveRig.h"
#include "controls/CBitmapButton.h"
#include "support/FileSizeLimit.h"
#include "support/LoopbackPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <thread>

namespace {

// The live output of LiveRig, with the panel on a window of its own.
struct PanelRig : LiveRig {
    // The LiveRig base is complete before the members are built, so *live can be handed to the
    // panel. WAV has a constant byte rate, which lets the tests work out the size to expect from
    // the time.
    PanelRig()
        : LiveRig(RecordingFormat::Wav)
    {
        // Where the main window would put it.
        panel->place(&window, QRect(QPoint(20, 30), RecordingPanel::designSize()));
        window.resize(400, 100);
        window.show();
    }

    void clickRecord() { QTest::mouseClick(panel->RecordButton(), Qt::LeftButton); }
    bool buttonDown() const { return panel->RecordButton()->isChecked(); }

    QWidget window; // the main window; it owns the panel and goes before the live output
    // Declared after window because it takes it as its parent; the window deletes it, so there is
    // no delete here.
    RecordingPanel* panel = new RecordingPanel({ *live }, &window);
};

// The size on the display, in bytes (decimal units as shown).
double shownBytes(const QString& text)
{
    // Takes the first number followed by a unit, so the time in front is passed over: "REC 00:02 ·
    // 352.8 kB" gives 352.8 times 1e3, or 352800. Text without a size gives -1, which fails the
    // lower bounds in the tests.
    static const QRegularExpression size(QStringLiteral("([0-9.]+) (bytes|kB|MB|GB)"));
    const QRegularExpressionMatch m = size.match(text);
    if (!m.hasMatch())
        return -1;
    const QString unit = m.captured(2);
    const double scale = unit == QLatin1String("GB") ? 1e9 : unit == QLatin1String("MB") ? 1e6 : unit == QLatin1String("kB") ? 1e3 : 1;
    return m.captured(1).toDouble() * scale;
}

} // namespace

// Most tests build a PanelRig, act on the button or the live output, advance the virtual clock and
// then read the panel's text, because the display follows the status with time. The last test
// needs no rig: it feeds status values straight to the livestatus functions.
class RecordingPanelTest : public QObject {
    Q_OBJECT

private slots:
    // The C locale fixes the decimal point as a dot, which both the expected texts and the pattern
    // in shownBytes() rely on.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void theButtonStartsAndStopsTheRecordingAndTheDisplayCountsTimeAndSize()
    {
        PanelRig rig;
        QCOMPARE(rig.panel->RecordingText(), QStringLiteral("Not recording"));
        QCOMPARE(rig.panel->StreamText(), QStringLiteral("Stream off"));
        QVERIFY(!rig.buttonDown());

        rig.clickRecord();
        QVERIFY(rig.live->IsRecording());
        QVERIFY(rig.buttonDown());
        QVERIFY2(rig.panel->RecordingText().startsWith(QLatin1String("REC 00:00")), qPrintable(rig.panel->RecordingText()));

        rig.clock.advance(2000);
        const QString atTwo = rig.panel->RecordingText();
        QVERIFY2(atTwo.startsWith(QStringLiteral(u"REC 00:02 \u00b7 ")), qPrintable(atTwo));
        rig.clock.advance(63000);
        const QString later = rig.panel->RecordingText();
        QVERIFY2(later.startsWith(QStringLiteral(u"REC 01:05 \u00b7 ")), qPrintable(later));
        // 16-bit stereo at 44.1 kHz: 176.4 kB a second, less what is still queued, shown
        // rounded to a tenth of its unit.
        QVERIFY2(shownBytes(atTwo) > 0 && shownBytes(atTwo) <= 2 * 176400 + 44 + 50, qPrintable(atTwo));
        // In MB the rounding is up to 50000 bytes, so the limit is 11466000 + 44 + 50000 =
        // 11516044. The lower bound of 60 seconds leaves room for nearly five seconds not yet
        // counted.
        QVERIFY2(shownBytes(later) > 60 * 176400 && shownBytes(later) <= 65 * 176400 + 44 + 50'000, qPrintable(later));
        QVERIFY2(!later.contains(QLatin1String("dropped")), qPrintable(later));
        QVERIFY(rig.panel->toolTip().contains(QLatin1String("Recordings")));

        rig.clickRecord();
        QVERIFY(!rig.live->IsRecording());
        QVERIFY(!rig.buttonDown());
        rig.clock.advance(2 * LiveOutput::kStatusMs); // the file is written out and closed
        const QString done = rig.panel->RecordingText();
        QVERIFY2(done.startsWith(QStringLiteral(u"Recorded 01:05 \u00b7 ")), qPrintable(done));
        QCOMPARE(rig.recordings().size(), 1);
        const qint64 onDisk = QFileInfo(rig.recordings()[0]).size();
        // One decimal of a MB can be off by 0.05 MB through rounding, so 0.1 MB is enough slack.
        QVERIFY2(std::abs(shownBytes(done) - double(onDisk)) < 0.1e6, qPrintable(done));

        // Ctrl+R does what the button does: a second recording, in a file of its own.
        rig.panel->ToggleRecording();
        QVERIFY(rig.buttonDown());
        rig.clock.advance(1000);
        rig.panel->ToggleRecording();
        QVERIFY(!rig.buttonDown());
        rig.clock.advance(2 * LiveOutput::kStatusMs);
        QCOMPARE(rig.recordings().size(), 2);
        QVERIFY(rig.messages.shown.isEmpty());
    }

    void aFullDiskStopsTheRecordingWithOneMessageAndTheButtonComesUp()
    {
        PanelRig rig;
        {
            // 48 KiB is 49152 bytes, under 0.3 s at 176400 bytes a second, so the 6 s below run
            // well past it. The block confines the limit to the recording.
            const FileSizeLimit full(48 * 1024);
            rig.clickRecord();
            rig.clock.advance(6000);
        }
        QVERIFY(!rig.buttonDown());
        QCOMPARE(rig.messages.shown.size(), 1);
        QVERIFY(rig.messages.shown[0].text.startsWith(QLatin1String("The recording has stopped")));
        QVERIFY2(rig.panel->RecordingText().startsWith(QLatin1String("Recorded ")), qPrintable(rig.panel->RecordingText()));
        // Time goes on to show that the failure is not reported a second time.
        rig.clock.advance(4000);
        QCOMPARE(rig.messages.shown.size(), 1);
        // What was written is kept.
        QCOMPARE(rig.recordings().size(), 1);
        QVERIFY(QFileInfo(rig.recordings()[0]).size() > 0);
    }

    void aRecordingThatCannotStartLeavesTheButtonUp()
    {
        PanelRig rig;
        // The folder's place is taken by a file.
        QFile blocker(rig.settings.recording.Folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        rig.clickRecord();
        QVERIFY(!rig.live->IsRecording());
        QVERIFY(!rig.buttonDown());
        QCOMPARE(rig.messages.shown.size(), 1);
        QVERIFY(rig.messages.shown[0].text.startsWith(QLatin1String("The recording cannot start")));
        QCOMPARE(rig.panel->RecordingText(), QStringLiteral("Not recording"));
    }

    void aStreamWithoutItsServerShowsReconnectingAndNeverThePassword()
    {
        PanelRig rig;
        rig.settings.broadcast.Server = QStringLiteral("127.0.0.1");
        rig.settings.broadcast.Port = closedLoopbackPort();
        rig.settings.broadcast.Mount = QStringLiteral("/live");
        rig.settings.broadcast.Password = QStringLiteral("pa55-w0rd");
        rig.settings.broadcast.Enabled = true;
        // The broadcast settings above have to be filled in first, since this call starts the
        // stream from them.
        rig.live->StartAtLaunch();
        QVERIFY2(rig.panel->StreamText().startsWith(QLatin1String("Stream ")), qPrintable(rig.panel->StreamText()));
        QVERIFY(rig.panel->StreamText() != QLatin1String("Stream off"));
        // The connection is refused by the real network stack, on the streamer's own thread.
        for (int i = 0; i < 500 && rig.live->Stream().state != StreamState::Waiting; ++i) {
            // Two kinds of time move here: 20 ms of virtual time for the rig, and a real 1 ms
            // sleep that lets the streamer's thread meet the refusal. 500 rounds are 10 s of
            // virtual time but only about half a second or more of real time.
            rig.clock.advance(20);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more status period lets the panel pick up the Waiting state that ended the loop.
        rig.clock.advance(LiveOutput::kStatusMs);
        QVERIFY2(rig.panel->StreamText().startsWith(QLatin1String("Stream reconnecting in ")), qPrintable(rig.panel->StreamText()));
        const QString tip = rig.panel->toolTip();
        QVERIFY2(tip.contains(QStringLiteral("127.0.0.1:%1/live").arg(rig.settings.broadcast.Port)), qPrintable(tip));
        QVERIFY(!tip.contains(QLatin1String("pa55-w0rd")));
        QCOMPARE(rig.messages.shown.size(), 1);
        QVERIFY(!rig.messages.shown[0].text.contains(QLatin1String("pa55-w0rd")));

        rig.live->StopStreaming();
        QCOMPARE(rig.panel->StreamText(), QStringLiteral("Stream off"));
    }

    void theDisplaysTextsFromTheStatus()
    {
        // Part seconds are cut off, not rounded: 59999 ms is still 00:59. Hours appear from
        // 3600000 ms on and are not padded, while 36061000 ms is 10 h, 1 min and 1 s.
        const struct {
            std::int64_t ms;
            const char* shown;
        } times[] { { 0, "00:00" }, { 999, "00:00" }, { 59999, "00:59" }, { 61000, "01:01" },
                    { 3599999, "59:59" }, { 3600000, "1:00:00" }, { 36061000, "10:01:01" } };
        for (const auto& t : times)
            QCOMPARE(livestatus::elapsedText(t.ms), QString::fromUtf8(t.shown));
        QCOMPARE(livestatus::sizeText(512), QStringLiteral("512 bytes"));
        QCOMPARE(livestatus::sizeText(45'612'345), QStringLiteral("45.6 MB"));

        RecordingStatus recording;
        QCOMPARE(livestatus::recordingText(recording), QStringLiteral("Not recording"));
        recording.running = true;
        recording.path = QStringLiteral("/r/a.flac");
        // 3600 + 120 + 3 seconds, shown as 1:02:03.
        recording.elapsedMs = 3'723'000;
        recording.fileBytes = 1'500'000'000;
        QCOMPARE(livestatus::recordingText(recording), QStringLiteral("REC 1:02:03 \u00b7 1.5 GB"));
        recording.running = false;
        recording.droppedFrames = 3;
        recording.droppedMs = 0; // a few frames still show, as the shortest step
        QCOMPARE(livestatus::recordingText(recording), QStringLiteral("Recorded 1:02:03 \u00b7 1.5 GB \u00b7 0.1 s dropped"));

        const auto stream = [](StreamState state, std::int64_t onAirMs, std::int64_t nextTryInMs, std::int64_t droppedMs = 0) {
            StreamStatus status;
            status.running = true;
            status.state = state;
            status.onAirMs = onAirMs;
            status.nextTryInMs = nextTryInMs;
            status.droppedMs = droppedMs;
            // 44.1 frames a millisecond in whole numbers: 500 ms gives 500 * 441 / 10 = 22050
            // frames.
            status.droppedFrames = std::uint64_t(droppedMs) * 441 / 10;
            return status;
        };
        // A default status reads as off. The wait is rounded up, so 7200 ms shows 8 s, and at 0
        // the number is left out instead of showing "0 s". Dropped sound is added behind the time
        // only when there is some.
        const struct {
            StreamStatus status;
            const char* shown;
        } streams[] {
            { StreamStatus {}, "Stream off" },
            { stream(StreamState::Connecting, 0, 0), "Stream connecting..." },
            { stream(StreamState::OnAir, 125'000, 0), "On the air 02:05" },
            { stream(StreamState::Waiting, 0, 7'200), "Stream reconnecting in 8 s" },
            { stream(StreamState::Waiting, 0, 0), "Stream reconnecting..." },
            { stream(StreamState::OnAir, 1000, 0, 500), "On the air 00:01 \u00b7 0.5 s dropped" },
        };
        for (const auto& s : streams)
            QCOMPARE(livestatus::streamText(s.status), QString::fromUtf8(s.shown));
    }
};

// The panel is a widget, so this needs the full application object that QTEST_MAIN sets up.
QTEST_MAIN(RecordingPanelTest)
#include "recording_panel_test.moc"
