// The headphone player on wav: cards under virtual time: what the headphone card plays,
// the displays it drives, the start positions it marks and its messages.

#include "audio/AudioBackend.h"
#include "audio/AudioSystem.h"
#include "audio/Mp3Decoder.h"
#include "audio/SoundBuffer.h"
#include "library/CSongArray.h"
#include "mixing/HeadphonePlayer.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "support/TestHome.h"
#include "support/WavReader.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RecordingHeadphoneView final : public HeadphoneView {
public:
    void ShowLoadedSong(const QString& text, std::int32_t songId) override
    {
        shownSong = text;
        shownId = songId;
    }
    void ShowTime(const transport::TimeParts& t) override { time = t; }
    bool ShowsRemainingTime() const override { return remaining; }
    void ShowStartTime(const transport::TimeParts& t) override { startTime = t; }
    void SetSliderRange(int maxMs) override { sliderMax = maxMs; }
    void SetSliderPosition(int ms) override { slider = ms; }
    int SliderPosition() const override { return slider; }
    void EnableSlider() override { sliderEnabled = true; }
    void OpenConfiguration() override { ++configurationOpened; }
    void ShowSliderSong(const QString& path, int) override { sliderSong = path; }

    QString shownSong;
    QString sliderSong; // whose overview the slider shows
    std::int32_t shownId = -1;
    transport::TimeParts time, startTime { 99, 99, 99 };
    bool remaining = false;
    int sliderMax = 400, slider = 0;
    bool sliderEnabled = false;
    int configurationOpened = 0;
};

const QString kNothingToPlay = QStringLiteral(
    "You must load the headphone player by clicking on a song on to the headphone player from the song list");
const QString kNothingToMark = QStringLiteral("You must load the headphone player by clicking on a song from the song list");

// The headphone player with a library of fixture songs; the main card is "Null Output
// 1", the headphone card "Null Output 2" unless a test names another.
struct HeadphoneRig {
    explicit HeadphoneRig(const QString& headphoneCard = QStringLiteral("null:2"))
    {
        output.CreateAll(QStringLiteral("null:1"), headphoneCard);
    }

    CSongRecord* addSong(const QString& fixture, const QString& fileName)
    {
        const QString dir = home.dir() + QStringLiteral("/music/");
        QDir().mkpath(dir);
        if (!fixture.isEmpty())
            QFile::copy(fixturePath(fixture), dir + fileName);
        auto record = std::make_unique<CSongRecord>();
        record->SetDirectory(dir);
        record->SetFileName(fileName);
        record->SetSongId(static_cast<std::int32_t>(songs.GetSize()) + 10);
        return songs.Add(std::move(record));
    }
    void load(const CSongRecord* song) { player.LoadSong(song->GetFileName(), song->GetSongId()); }
    int positionMs() { return int(player.Channel().Decoder()->BytesToMs(player.Channel().Played())); }
    WavData card(int n)
    {
        audio.flushWavFiles();
        WavData wav;
        readWav(out.filePath(QStringLiteral("Null Output %1.wav").arg(n)), wav);
        return wav;
    }

    TestHome home;
    VirtualClock clock;
    ScriptedMessages messages;
    QTemporaryDir out;
    AudioSystem audio { makeClockBackend(clock, out.path()), clock, messages };
    CSoundOutput output { audio };
    CSongArray songs;
    RecordingHeadphoneView view;
    HeadphonePlayer player { { clock, messages, output, songs, view } };
};

} // namespace

TEST(HeadphonePlayer, WithNothingLoadedTheButtonsSaySoAndNothingPlays)
{
    HeadphoneRig rig;
    rig.player.OnHStop(); // never started: nothing to do
    rig.player.OnHPlay();
    rig.player.OnHStart();
    rig.player.OnHReset();
    EXPECT_EQ(rig.messages.texts(), (QStringList { kNothingToPlay, kNothingToMark, kNothingToMark }));
    for (const Message& m : rig.messages.shown) {
        EXPECT_EQ(m.caption, QStringLiteral("Spinhall"));
        EXPECT_EQ(m.icon, MsgIcon::Information);
    }
    EXPECT_FALSE(rig.player.IsOn());
    EXPECT_FALSE(rig.player.Channel().IsLoaded());
    EXPECT_FALSE(rig.view.sliderEnabled);
}

TEST(HeadphonePlayer, PlaysTheLoadedSongFromItsBeginningOnTheHeadphoneCardUntilItEnds)
{
    HeadphoneRig rig;
    const CSongRecord* first = rig.addSong(QStringLiteral("tone440_stereo_44k"), QStringLiteral("first.mp3"));
    const CSongRecord* second = rig.addSong(QStringLiteral("tone1k_mono_44k"), QStringLiteral("second.mp3"));
    rig.load(first);
    EXPECT_EQ(rig.view.shownSong, QStringLiteral("first.mp3"));
    EXPECT_EQ(rig.view.shownId, first->GetSongId());
    EXPECT_EQ(rig.view.startTime, transport::TimeParts {});

    rig.player.OnHPlay();
    ASSERT_TRUE(rig.player.IsOn());
    EXPECT_EQ(rig.player.HeadphonePath(), first->GetFullPath());
    EXPECT_TRUE(rig.view.sliderEnabled);
    EXPECT_NEAR(rig.view.sliderMax, 3000, 60);
    rig.clock.advance(1200);
    EXPECT_NEAR(rig.view.slider, 1200, 120);
    EXPECT_EQ(rig.view.time.seconds, 1);
    // Switched to the remaining time: whole seconds left, the length's hundredths.
    rig.view.remaining = true;
    rig.clock.advance(100);
    EXPECT_EQ(rig.view.time.seconds, 2);
    EXPECT_EQ(rig.view.time.hundredths, int(rig.player.Channel().DurationMs() % 1000) / 10);

    // Another selection while it plays changes nothing; HPlay starts the same song over.
    rig.load(second);
    EXPECT_EQ(rig.view.shownSong, QStringLiteral("first.mp3"));
    rig.player.OnHPlay();
    EXPECT_LT(rig.positionMs(), 60);
    EXPECT_EQ(rig.player.HeadphonePath(), first->GetFullPath());

    // The song plays out: stopped and rewound, still loaded.
    rig.clock.advance(3600);
    EXPECT_FALSE(rig.player.IsOn());
    EXPECT_FALSE(rig.player.Channel().Buffer()->IsPlaying());
    EXPECT_EQ(rig.positionMs(), 0);
    EXPECT_EQ(rig.player.SongText(), QStringLiteral("first.mp3"));

    // Heard on the headphone card, from the start, and never on the main card.
    const WavData headphone = rig.card(2);
    ASSERT_GT(headphone.frames(), 0);
    EXPECT_GT(toneAmplitude(headphone, 0, 22050, 22050, 440), 5000);
    const WavData main = rig.card(1);
    EXPECT_LT(peak(main, 0, 0, main.frames()), 10);

    // Now a new selection loads.
    rig.load(second);
    EXPECT_EQ(rig.view.shownSong, QStringLiteral("second.mp3"));
}

TEST(HeadphonePlayer, StartMarksTheSlidersPlaceOnTheSongAndResetClearsIt)
{
    HeadphoneRig rig;
    CSongRecord* song = rig.addSong(QStringLiteral("tone440_stereo_44k"), QStringLiteral("cue.mp3"));
    CSongRecord* other = rig.addSong(QStringLiteral("tone1k_mono_44k"), QStringLiteral("other.mp3"));
    other->SetStartPosition(700);
    rig.load(song);
    rig.player.OnHPlay();
    rig.clock.advance(1530);
    const int slider = rig.view.slider;
    ASSERT_GT(slider, 1400);
    rig.player.OnHStart();
    EXPECT_EQ(song->GetStartPosition(), slider);
    EXPECT_EQ(rig.view.startTime, transport::timeParts(std::uint32_t(slider)));

    rig.player.OnHReset();
    EXPECT_EQ(song->GetStartPosition(), 0);
    EXPECT_EQ(rig.view.startTime, transport::TimeParts {});

    // Stopped, the slider still seeks; Start marks the place sought.
    rig.player.OnHStop();
    rig.player.OnSlider(2000);
    rig.clock.advance(60);
    EXPECT_EQ(rig.view.slider, 2000);
    EXPECT_FALSE(rig.player.Channel().Buffer()->IsPlaying());

    // A song chosen since but not played yet is not marked at the other song's place.
    rig.load(other);
    rig.player.OnHStart();
    EXPECT_EQ(other->GetStartPosition(), 0);
    rig.load(song);
    rig.player.OnHStart();
    EXPECT_EQ(song->GetStartPosition(), 2000);
    EXPECT_EQ(rig.view.startTime, (transport::TimeParts { 0, 2, 0 }));
}

TEST(HeadphonePlayer, SongsThatCannotPlayAndAMissingCardAreSaid)
{
    const QString missingTail = QStringLiteral(
        " could not be found.This is probably\nthe result of mp3's being renamed, moved, or removed. Please click\n the "
        "refresh button to make sure your mp3 database is up to date.");
    {
        // The file has gone since the scan.
        HeadphoneRig rig;
        const CSongRecord* gone = rig.addSong(QString(), QStringLiteral("gone.mp3"));
        rig.load(gone);
        rig.player.OnHPlay();
        EXPECT_EQ(rig.messages.texts(), QStringList { gone->GetFullPath() + missingTail });
        EXPECT_FALSE(rig.player.IsOn());
        EXPECT_FALSE(rig.view.sliderEnabled);
        EXPECT_EQ(rig.view.sliderSong, QString());
        // After a song that played, the slider no longer shows that song's overview.
        const CSongRecord* song = rig.addSong(QStringLiteral("tone440_stereo_44k"), QStringLiteral("song.mp3"));
        rig.load(song);
        rig.player.OnHPlay();
        EXPECT_EQ(rig.view.sliderSong, song->GetFullPath());
        rig.player.OnHStop();
        rig.messages.shown.clear();
        rig.load(gone);
        rig.player.OnHPlay();
        EXPECT_EQ(rig.messages.texts(), QStringList { gone->GetFullPath() + missingTail });
        EXPECT_EQ(rig.view.sliderSong, QString());
    }
    {
        // The library no longer holds the song (a refresh since it was chosen).
        HeadphoneRig rig;
        rig.player.LoadSong(QStringLiteral("vanished.mp3"), 42);
        rig.player.OnHPlay();
        EXPECT_EQ(rig.messages.texts(), QStringList { QStringLiteral("vanished.mp3") + missingTail });
    }
    for (const MsgAnswer answer : { MsgAnswer::Yes, MsgAnswer::No }) {
        // No headphone card: the offer to assign one.
        HeadphoneRig rig(QStringLiteral("no-such-card"));
        const CSongRecord* song = rig.addSong(QStringLiteral("tone440_stereo_44k"), QStringLiteral("song.mp3"));
        rig.load(song);
        rig.messages.shown.clear(); // the start-up warning about the card
        rig.messages.answers.enqueue(answer);
        rig.player.OnHPlay();
        ASSERT_EQ(rig.messages.shown.size(), 1);
        const Message& question = rig.messages.shown.first();
        EXPECT_EQ(question.text,
                  QStringLiteral("There is no soundcard assigned to the headphone player or the drivers are not "
                                 "installed properly. Would you like to try to assign a soundcard to the "
                                 "headphoneplayer?"));
        EXPECT_EQ(question.caption, QStringLiteral("Error"));
        EXPECT_EQ(question.buttons, MsgButtons::YesNo);
        EXPECT_EQ(rig.view.configurationOpened, answer == MsgAnswer::Yes ? 1 : 0);
        EXPECT_FALSE(rig.player.IsOn());
    }
}
