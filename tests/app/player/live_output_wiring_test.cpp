// The live output as the program wires it: on the sound output's main card (followed
// when the configuration dialog re-creates it), told of every song start and stop of
// the real main player through the view it hands out, and streaming from launch when
// the settings say so.

#include "PlayerRig.h"

#include "app/player/LiveOutputWiring.h"
#include "support/LoopbackPort.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The main player built, as the window builds it, on the wiring's view.
struct WiredRig : PlayerRig {
    WiredRig()
    {
        settings.recording.Format = RecordingFormat::Wav;
        settings.recording.Folder = home.file(QStringLiteral("Recordings"));
        player.reset();
        wiring = std::make_unique<LiveOutputWiring>(LiveOutputWiring::Deps { clock, messages, output, settings, view });
        player = std::make_unique<MainPlayer>(
            MainPlayer::Deps { clock, messages, output, songs, queue, settings, curves, wiring->PlayerView() });
    }
    ~WiredRig()
    {
        player.reset();
        wiring.reset();
    }
    LiveOutput& live() { return wiring->Live(); }
    // The titles of the CUE sheet beside a recording.
    QStringList cueTitles(const QString& recording) const
    {
        QFile sheet(LiveOutput::cueSheetPath(recording));
        if (!sheet.open(QIODevice::ReadOnly))
            return { QStringLiteral("<no sheet>") };
        QStringList titles;
        static const QRegularExpression title(QStringLiteral("^    TITLE \"(.*)\"$"), QRegularExpression::MultilineOption);
        for (auto it = title.globalMatch(QString::fromUtf8(sheet.readAll())); it.hasNext();)
            titles << it.next().captured(1);
        return titles;
    }
    // Lets the stopped recording write out its end and its CUE sheet.
    void settle() { clock.advance(2 * LiveOutput::kStatusMs + 200); }

    std::unique_ptr<LiveOutputWiring> wiring;
};

} // namespace

TEST(LiveOutputWiring, SongStartsReachTheWindowAndTheRecordingAndAStopEndsTheNowPlaying)
{
    WiredRig rig;
    auto* first = const_cast<CSongRecord*>(rig.addSong(QStringLiteral("tone770_20s_stereo_44k"), QStringLiteral("a.mp3")));
    first->SetTitle(QStringLiteral("Seventy Seven"));
    rig.append(first);
    rig.append(rig.addSong(QStringLiteral("tone880_20s_stereo_44k"), QStringLiteral("Eighty Eight.mp3")));

    rig.player->PressPlay();
    rig.clock.advance(500);
    ASSERT_TRUE(rig.live().StartRecording());
    const QString during = rig.live().Recording().path;
    rig.clock.advance(1000);
    rig.player->PressSkip();
    rig.player->ReleaseSkip();
    rig.clock.advance(1000);
    rig.player->PressStop();
    rig.player->ReleaseStop();
    rig.clock.advance(500);
    rig.live().StopRecording();
    // Started while nothing plays: no song from before is its first track.
    ASSERT_TRUE(rig.live().StartRecording());
    const QString afterStop = rig.live().Recording().path;
    rig.clock.advance(500);
    rig.live().StopRecording();
    rig.settle();

    // The window's own view still saw every start (its played list).
    ASSERT_EQ(rig.view.started.size(), 2);
    EXPECT_TRUE(rig.view.started[1].endsWith(QLatin1String("Eighty Eight.mp3")));
    EXPECT_EQ(rig.cueTitles(during), (QStringList { QStringLiteral("Seventy Seven"), QStringLiteral("Eighty Eight") }));
    EXPECT_EQ(rig.cueTitles(afterStop), QStringList {});
    EXPECT_TRUE(rig.messages.shown.isEmpty()) << rig.messages.texts().join('\n').toStdString();
}

TEST(LiveOutputWiring, ARecordingFollowsTheMainCardWhenItIsRecreated)
{
    WiredRig rig;
    ASSERT_TRUE(rig.live().StartRecording());
    rig.clock.advance(1000);
    const std::uint64_t before = rig.live().Recording().fileBytes;
    rig.output.RecreateMain(QStringLiteral("null:2")); // the headphone card
    rig.clock.advance(2000);
    EXPECT_TRUE(rig.live().IsRecording());
    // Two seconds more of the new card's 16-bit stereo at 44.1 kHz, less what is queued.
    EXPECT_GT(rig.live().Recording().fileBytes, before + 176400);
    EXPECT_TRUE(rig.messages.shown.isEmpty()) << rig.messages.texts().join('\n').toStdString();
}

TEST(LiveOutputWiring, TheStreamStartsAtLaunchOnlyWhenEnabledAndFollowsTheDialogsOptions)
{
    for (const bool enabled : { false, true }) {
        SCOPED_TRACE(enabled ? "enabled" : "not enabled");
        WiredRig rig;
        rig.settings.broadcast.Server = QStringLiteral("127.0.0.1");
        rig.settings.broadcast.Port = closedLoopbackPort();
        rig.settings.broadcast.Enabled = enabled;
        rig.wiring->Launch();
        EXPECT_EQ(rig.live().IsStreaming(), enabled);
        // The dialog's OK with the stream switched the other way.
        rig.settings.broadcast.Enabled = !enabled;
        rig.wiring->OptionsChanged();
        EXPECT_EQ(rig.live().IsStreaming(), !enabled);
    }
}
