// Recording the main output as it is played: each format decoded again, the CUE sheet
// beside the file, a full disk, a writer that falls behind, a kill, a replaced card.

#include "EncodedAudio.h"
#include "LiveRig.h"

#include "audio/MixRecorder.h"
#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct FormatCase {
    RecordingFormat format;
    const char* extension;
    const char* cueType;
};
const FormatCase kFormats[] {
    { RecordingFormat::Flac, "flac", "WAVE" },
    { RecordingFormat::Wav, "wav", "WAVE" },
    { RecordingFormat::Mp3, "mp3", "MP3" },
};

bool decodeRecording(const QString& path, WavData& out)
{
    if (path.endsWith(QLatin1String(".wav")))
        return readWav(path, out);
    const QByteArray bytes = encoded::readAll(path);
    return path.endsWith(QLatin1String(".flac")) ? encoded::decodeFlac(bytes, out) : encoded::decodeMp3(bytes, out);
}

// Lets the stopped recording write out its end and close.
void settle(LiveRig& rig)
{
    rig.clock.advance(2 * LiveOutput::kStatusMs);
}

} // namespace

TEST(LiveRecording, EachFormatRecordsTheSetWithItsCueSheet)
{
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.extension);
        LiveRig rig(c.format);
        // A song already playing when the recording starts is its first track.
        rig.startSong(440, QStringLiteral("Opening \"Act\""), QStringLiteral("Ann Arbor"));
        rig.clock.advance(700);
        ASSERT_TRUE(rig.live->StartRecording());
        EXPECT_TRUE(rig.live->IsRecording());
        rig.clock.advance(1300);
        rig.startSong(660, QStringLiteral("Second"), QStringLiteral("Bo"));
        rig.clock.advance(1500);
        const RecordingStatus during = rig.live->Recording();
        rig.startSong(990, QStringLiteral("Third"));
        rig.clock.advance(1500);
        rig.live->StopRecording();
        EXPECT_FALSE(rig.live->IsRecording());
        rig.clock.advance(1000); // not in the recording
        settle(rig);

        EXPECT_TRUE(during.running);
        EXPECT_EQ(during.elapsedMs, 2800);
        EXPECT_GT(during.fileBytes, 0u);
        EXPECT_EQ(during.droppedFrames, 0u);
        EXPECT_TRUE(rig.messages.shown.isEmpty());

        const QStringList files = rig.recordings();
        ASSERT_EQ(files.size(), 1);
        const QFileInfo file(files[0]);
        EXPECT_EQ(file.suffix(), QLatin1String(c.extension));
        EXPECT_TRUE(file.completeBaseName().startsWith(QLatin1String("Spinhall 20"))) << file.fileName().toStdString();
        EXPECT_EQ(rig.live->Recording().path, file.filePath());
        EXPECT_EQ(rig.live->Recording().running, false);

        WavData wav;
        ASSERT_TRUE(decodeRecording(file.filePath(), wav));
        EXPECT_NEAR(wav.frames() / 44100.0, 4.3, 0.1);
        const double heard[] = { firstHeard(wav, 0, 440, 8000), firstHeard(wav, 0, 660, 8000), firstHeard(wav, 0, 990, 8000) };
        EXPECT_NEAR(heard[0], 0.0, 0.06);
        EXPECT_NEAR(heard[1], 1.3, 0.1);
        EXPECT_NEAR(heard[2], 2.8, 0.1);

        const QByteArray sheet = encoded::readAll(LiveOutput::cueSheetPath(file.filePath()));
        EXPECT_TRUE(sheet.contains("FILE \"" + file.fileName().toUtf8() + "\" " + c.cueType + "\n")) << sheet.toStdString();
        const std::vector<SheetTrack> tracks = readCueTracks(sheet);
        ASSERT_EQ(tracks.size(), 3u) << sheet.toStdString();
        EXPECT_EQ(tracks[0].title, "Opening \"Act\""); // kept whole, in single quotes
        EXPECT_EQ(tracks[0].performer, "Ann Arbor");
        EXPECT_EQ(tracks[1].title, "Second");
        EXPECT_EQ(tracks[2].performer, "");
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(tracks[std::size_t(i)].startMs / 1000.0, heard[i], 0.1) << "track " << i + 1;
    }
}

TEST(LiveRecording, ToggleStartsAndStopsAndANewRecordingNeverReplacesAnOldOne)
{
    LiveRig rig(RecordingFormat::Wav);
    rig.startSong(500, QStringLiteral("Song"));
    for (int i = 0; i < 2; ++i) {
        rig.live->ToggleRecording();
        EXPECT_TRUE(rig.live->IsRecording());
        rig.clock.advance(1000);
        rig.live->ToggleRecording();
        EXPECT_FALSE(rig.live->IsRecording());
    }
    settle(rig);
    // Two recordings within the same few seconds of the wall clock: two files.
    const QStringList files = rig.recordings();
    ASSERT_EQ(files.size(), 2);
    for (const QString& path : files) {
        WavData wav;
        ASSERT_TRUE(readWav(path, wav));
        EXPECT_NEAR(wav.frames() / 44100.0, 1.0, 0.06);
        EXPECT_TRUE(QFileInfo::exists(LiveOutput::cueSheetPath(path)));
    }
}

TEST(LiveRecording, AFullDiskStopsTheRecordingWithOneMessageAndKeepsWhatWasWritten)
{
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.extension);
        LiveRig rig(c.format);
        rig.startSong(770, QStringLiteral("Long Song"));
        // Something else listening to the card: the music goes on after the failure.
        CardMixer& mixer = rig.mainCard->mixer();
        MixTap listener(mixer.format(), 1 << 20);
        ASSERT_TRUE(mixer.attachTap(&listener));
        QString path;
        {
            const FileSizeLimit full(48 * 1024);
            ASSERT_TRUE(rig.live->StartRecording());
            path = rig.live->Recording().path;
            rig.clock.advance(6000);
        }
        EXPECT_FALSE(rig.live->IsRecording());
        ASSERT_EQ(rig.messages.shown.size(), 1);
        const QString text = rig.messages.shown[0].text;
        EXPECT_TRUE(text.startsWith(QLatin1String("The recording has stopped"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QFileInfo(path).fileName())) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("kept"))) << text.toStdString();

        // The card played all along and still plays.
        const std::uint64_t heard = listener.acceptedFrames();
        EXPECT_EQ(heard, 6000u * 441 / 10);
        rig.clock.advance(4000);
        EXPECT_EQ(rig.messages.shown.size(), 1);
        EXPECT_EQ(listener.acceptedFrames(), heard + 4000u * 441 / 10);
        EXPECT_FALSE(rig.mainCard->failed());
        mixer.detachTap(&listener);

        // What fitted on the disk plays.
        EXPECT_LE(QFileInfo(path).size(), 48 * 1024);
        WavData wav;
        ASSERT_TRUE(decodeRecording(path, wav));
        EXPECT_GT(wav.frames(), 4410);
        EXPECT_GT(toneAmplitude(wav, 0, 0, 4410, 770), 12000);
    }
}

TEST(LiveRecording, AWriterThatFallsBehindCostsTheRecordingAudioButNeverTheCard)
{
    LiveRig rig(RecordingFormat::Flac);
    rig.startSong(600, QStringLiteral("Song"));
    ASSERT_TRUE(rig.live->StartRecording());
    // The card mixes 20 s while the recorder's worker gets no turn at all (the clock,
    // which runs the worker, stands still): every mix returns, and what did not fit in
    // the tap is counted.
    CardMixer& mixer = rig.mainCard->mixer();
    std::vector<std::int16_t> period(2 * 1024);
    const int periods = 20 * 44100 / 1024;
    for (int i = 0; i < periods; ++i)
        mixer.mix(period.data(), 1024);
    const RecordingStatus behind = rig.live->Recording();
    EXPECT_EQ(behind.droppedFrames, std::uint64_t(periods) * 1024 - MixRecorder::kTapFrames);
    // The worker catches up with what the tap holds (until it does, the card's next
    // periods are dropped too); the status timer shows it.
    int changes = 0;
    rig.live->SetOnChanged([&] { ++changes; });
    rig.clock.advance(500);
    EXPECT_GT(changes, 0);
    const std::uint64_t dropped = rig.live->Recording().droppedFrames;
    EXPECT_LE(dropped - behind.droppedFrames, 2205u) << "at most the card's periods until the worker's first tick";
    rig.live->StopRecording();
    settle(rig);
    // Everything the tap took is in the file, in one piece.
    WavData wav;
    ASSERT_TRUE(decodeRecording(rig.recordings().value(0), wav));
    EXPECT_EQ(std::uint64_t(wav.frames()), std::uint64_t(periods) * 1024 + 500 * 441 / 10 - dropped);
    EXPECT_TRUE(rig.messages.shown.isEmpty());
}

TEST(LiveRecording, ARecordingThatCannotStartSaysWhy)
{
    struct Case {
        const char* what;
        std::function<void(LiveRig&)> spoil;
        const char* says;
    };
    const Case cases[] {
        { "no main card", [](LiveRig& rig) { rig.mainCard = nullptr; }, "no main sound card" },
        { "a folder that is a file",
          [](LiveRig& rig) {
              QFile blocker(rig.settings.recording.Folder);
              ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
          },
          "cannot be written" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveRig rig;
        c.spoil(rig);
        EXPECT_FALSE(rig.live->StartRecording());
        EXPECT_FALSE(rig.live->IsRecording());
        ASSERT_EQ(rig.messages.shown.size(), 1);
        EXPECT_TRUE(rig.messages.shown[0].text.contains(QLatin1String(c.says))) << rig.messages.shown[0].text.toStdString();
        // Nothing is left running.
        EXPECT_EQ(rig.clock.activeTimers(), 1) << "only the card's own pull";
    }
}

TEST(LiveRecording, TheRecordingFollowsAReplacedMainCard)
{
    LiveRig rig(RecordingFormat::Wav);
    rig.startSong(440, QStringLiteral("Before"));
    ASSERT_TRUE(rig.live->StartRecording());
    rig.clock.advance(1000);
    // The configuration dialog moved the main player to another card; the next song
    // plays there.
    CSoundDevice other(rig.audio, QStringLiteral("null:2"), QStringLiteral("Main"));
    rig.mainCard = other.card();
    rig.songs.back()->Stop();
    CSoundBuffer song(rig.messages);
    song.Create(other, kCardFormat, true, kCardFormat.bytesPerSecond());
    loadBuffer(song, sinePcm(kCardFormat, 880, 0.5, 44100));
    song.Play();
    rig.clock.advance(1000);
    rig.live->StopRecording();
    settle(rig);
    WavData wav;
    ASSERT_TRUE(readWav(rig.recordings().value(0), wav));
    EXPECT_NEAR(firstHeard(wav, 0, 880, 8000), 1.0, 0.3);
    EXPECT_NEAR(wav.frames() / 44100.0, 2.0, 0.3);
    EXPECT_TRUE(rig.messages.shown.isEmpty());
}

TEST(LiveRecording, AMainCardOfAnotherRateEndsTheRecordingWithOneMessage)
{
    LiveRig rig(RecordingFormat::Flac);
    rig.startSong(440, QStringLiteral("Song"));
    ASSERT_TRUE(rig.live->StartRecording());
    rig.clock.advance(1000);
    const QString path = rig.live->Recording().path;
    rig.mainCard = std::make_shared<SoundCard>(QStringLiteral("other"), PcmFormat { 48000, 16, 2 });
    rig.clock.advance(1000);
    EXPECT_FALSE(rig.live->IsRecording());
    ASSERT_EQ(rig.messages.shown.size(), 1);
    EXPECT_TRUE(rig.messages.shown[0].text.contains(QLatin1String("main sound card changed")));
    EXPECT_TRUE(rig.messages.shown[0].text.contains(QFileInfo(path).fileName()));
    // The second before the change is in the file, and the file is complete.
    WavData wav;
    ASSERT_TRUE(decodeRecording(path, wav));
    EXPECT_NEAR(wav.frames() / 44100.0, 1.0, 0.3);
    EXPECT_EQ(rig.live->Recording().path, path);
    EXPECT_FALSE(rig.live->Recording().running);
    EXPECT_GT(rig.live->Recording().fileBytes, 0u);
    EXPECT_EQ(std::int64_t(rig.live->Recording().fileBytes), QFileInfo(path).size());
}

TEST(LiveRecording, AKillLosesAtMostTheLastFewSeconds)
{
    // A child records on virtual time running as fast as it can, reporting after each
    // step how much it has played; it is killed once past 8 s, in the middle of whatever
    // it was doing.  All three formats at once.
    struct Child {
        const FormatCase* format;
        QTemporaryDir dir;
        ChildProcess process;
        QByteArray out;
    };
    std::vector<std::unique_ptr<Child>> children;
    for (const FormatCase& c : kFormats) {
        auto child = std::make_unique<Child>();
        child->format = &c;
        ASSERT_TRUE(child->process.start(QStringLiteral(SPINHALL_RECORDING_CHILD), { child->dir.path(), formatName(c.format) },
                                         true));
        children.push_back(std::move(child));
    }
    const auto lastReached = [](const QByteArray& out) {
        const QList<QByteArray> lines = out.split('\n');
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->startsWith("at "))
                return it->mid(3).toLongLong();
        }
        return 0LL;
    };
    for (auto& child : children) {
        for (int i = 0; i < 1000 && lastReached(child->out) < 8000 && child->process.running(); ++i)
            child->out += child->process.read(10);
        child->process.signal(SIGKILL);
    }
    for (auto& child : children) {
        SCOPED_TRACE(child->format->extension);
        bool killed = false;
        ASSERT_TRUE(child->process.wait(10000, &killed));
        EXPECT_TRUE(killed);
        child->out += child->process.read(0);
        // The child had played at most one step past its last report.
        const std::int64_t killedAt = lastReached(child->out) + 100;
        ASSERT_GE(killedAt, 8000);
        const QStringList files = QDir(child->dir.filePath(QStringLiteral("Recordings")))
                                      .entryList({ QStringLiteral("*.") + child->format->extension }, QDir::Files);
        ASSERT_EQ(files.size(), 1);
        WavData wav;
        ASSERT_TRUE(decodeRecording(child->dir.filePath(QStringLiteral("Recordings/") + files[0]), wav));
        const std::int64_t playsMs = std::int64_t(wav.frames()) * 1000 / 44100;
        EXPECT_GE(playsMs, killedAt - 5000) << "killed at " << killedAt;
        EXPECT_LE(playsMs, killedAt + 100);
        EXPECT_GT(toneAmplitude(wav, 0, std::max(0, wav.frames() - 4410), std::min(wav.frames(), 4410), 440), 12000);
    }
}
