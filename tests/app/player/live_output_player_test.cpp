// The live recording under the real main player: what it records is, sample for sample,
// what the main card plays (equalizer, effect pads and the mix between songs included),
// and its CUE sheet lists the songs where they start in it.

#include "PlayerRig.h"

#include "app/player/CueSheet.h"
#include "audio/LiveOutput.h"
#include "effects/EqualizerBands.h"
#include "mixing/EffectPads.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

constexpr int kRate = 44100;

// The main player's view as the window will have it: each song start goes to the
// live output too.
class LiveView final : public NullPlayerView {
public:
    LiveView(Clock& clock, LiveOutput& live)
        : m_clock(clock)
        , m_live(live)
    {
    }
    bool LibraryHasRows() const override { return true; }
    void SongStarted(const CSongRecord* song, const QString& path) override
    {
        startedAtMs.push_back(m_clock.nowMs());
        m_live.SongStarted(cueTrackOf(song, path));
    }
    std::vector<std::int64_t> startedAtMs;

private:
    Clock& m_clock;
    LiveOutput& m_live;
};

} // namespace

TEST(LiveOutputUnderThePlayer, TheRecordingIsWhatTheMainCardPlaysAndItsCueSheetFollowsTheSongs)
{
    PlayerRig rig;
    rig.settings.recording.Format = RecordingFormat::Wav;
    rig.settings.recording.Folder = rig.home.file(QStringLiteral("Recordings"));
    LiveOutput live({ rig.clock, rig.messages, rig.settings, [&] { return rig.output.DeckA()->card(); } });
    LiveView view(rig.clock, live);
    rig.player = std::make_unique<MainPlayer>(
        MainPlayer::Deps { rig.clock, rig.messages, rig.output, rig.songs, rig.queue, rig.settings, rig.curves, view });
    EffectPads pads({ rig.clock, rig.messages, rig.output, rig.settings, *rig.player });

    auto* first = const_cast<CSongRecord*>(rig.addSong(QStringLiteral("tone770_20s_stereo_44k"), QStringLiteral("a.mp3")));
    first->SetTitle(QStringLiteral("Seventy Seven"));
    first->SetArtist(QStringLiteral("The Tones"));
    rig.append(first);
    rig.append(rig.addSong(QStringLiteral("tone880_20s_stereo_44k"), QStringLiteral("Eighty Eight.mp3")));
    pads.AssignEffect(1, rig.addSong(QStringLiteral("tone1k_mono_44k"), QStringLiteral("horn.mp3"))->GetFullPath());
    EqSliderPositions positions {};
    positions[9] = 50; // the top band down: the equalizer is in what is heard
    rig.player->SetEqualizer(eqRecordFromSliders(positions));

    rig.player->PressPlay();
    rig.clock.advance(500);
    ASSERT_TRUE(live.StartRecording());
    const std::int64_t recordingFrom = rig.clock.nowMs();
    rig.clock.advance(1000);
    pads.Press(1);
    rig.clock.advance(1500);
    rig.player->PressSkip();
    rig.player->ReleaseSkip();
    rig.clock.advance(6000);
    live.StopRecording();
    const std::int64_t recordingTo = rig.clock.nowMs();
    rig.clock.advance(1000);
    ASSERT_EQ(view.startedAtMs.size(), 2u);

    const QString path = live.Recording().path;
    WavData recorded;
    ASSERT_TRUE(readWav(path, recorded));
    const WavData card = rig.mainOutput();
    const auto from = std::size_t(recordingFrom * kRate / 1000);
    ASSERT_EQ(recorded.frames(), int((recordingTo - recordingFrom) * kRate / 1000));
    ASSERT_GE(card.frames(), int(from) + recorded.frames());
    EXPECT_TRUE(std::equal(recorded.samples.begin(), recorded.samples.end(), card.samples.begin() + std::ptrdiff_t(from) * 2))
        << "the recording differs from what the card played";
    // And that was the set: the first song with the effect over it, then the second.
    EXPECT_GT(toneAmplitude(recorded, 0, int(1.5 * kRate), kRate / 10, 1000), 5000);
    EXPECT_GT(toneAmplitude(recorded, 0, int(0.5 * kRate), kRate / 10, 770), 5000);
    EXPECT_GT(toneAmplitude(recorded, 0, recorded.frames() - kRate / 5, kRate / 10, 880), 5000);

    QFile sheet(LiveOutput::cueSheetPath(path));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(sheet.readAll());
    const QRegularExpression tracks(QStringLiteral("TITLE \"([^\"]*)\"\\n(?:    PERFORMER \"([^\"]*)\"\\n)?    INDEX 01 (\\d+):(\\d+):(\\d+)"));
    std::vector<std::tuple<QString, QString, double>> found;
    for (auto it = tracks.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        found.emplace_back(m.captured(1), m.captured(2), m.captured(3).toInt() * 60 + m.captured(4).toInt() + m.captured(5).toInt() / 75.0);
    }
    ASSERT_EQ(found.size(), 2u) << text.toStdString();
    EXPECT_EQ(std::get<0>(found[0]), "Seventy Seven");
    EXPECT_EQ(std::get<1>(found[0]), "The Tones");
    EXPECT_EQ(std::get<2>(found[0]), 0.0);
    EXPECT_EQ(std::get<0>(found[1]), "Eighty Eight");
    EXPECT_EQ(std::get<1>(found[1]), "");
    EXPECT_NEAR(std::get<2>(found[1]), (view.startedAtMs[1] - recordingFrom) / 1000.0, 0.02);
    EXPECT_TRUE(rig.messages.shown.isEmpty()) << rig.messages.texts().join('\n').toStdString();
}
