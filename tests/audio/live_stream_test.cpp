// Streaming the main output to a real Icecast server on the loopback address: the set
// read back from the server as a listener hears it, tones and titles in order; the
// server stopped and started again mid-stream; a server that is not there yet; a wrong
// password; a stream that falls behind.  The password never shows.
//
// The program runs on virtual time; the server and the network run in real time, so
// the tests advance the clock in small steps and give the server a moment after each.

#include "EncodedAudio.h"
#include "IcecastServer.h"
#include "LiveRig.h"

#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

constexpr int kStepMs = 20;

// Lets virtual time pass in small steps; after each the listener (if any) takes what
// the server has sent.  Stops early once done() holds.
bool pump(LiveRig& rig, StreamListener* listener, std::int64_t ms, const std::function<bool()>& done = {})
{
    for (std::int64_t passed = 0; passed < ms; passed += kStepMs) {
        if (done && done())
            return true;
        rig.clock.advance(kStepMs);
        if (listener)
            listener->poll(2);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the server's turn
    }
    return done && done();
}

BroadcastSettings broadcastTo(const IcecastServer& server, StreamFormat format)
{
    BroadcastSettings s;
    s.Server = QStringLiteral("127.0.0.1");
    s.Port = server.port();
    s.Mount = QStringLiteral("live");
    s.User = QStringLiteral("source");
    s.Password = QString::fromLatin1(IcecastServer::kSourcePassword);
    s.Format = format;
    s.Bitrate = 128;
    s.Name = QStringLiteral("Spinhall on the loopback");
    s.Enabled = true;
    return s;
}

// A rig whose broadcast settings name the test's own server (not started yet).
struct StreamRig : LiveRig {
    explicit StreamRig(StreamFormat format) { settings.broadcast = broadcastTo(server, format); }
    IcecastServer server;
};

bool onAir(const LiveRig& rig)
{
    return rig.live->Stream().state == StreamState::OnAir;
}

// Every line the program logs while it lives.
class LogCapture {
public:
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { s_lines << text; });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static const QStringList& lines() { return s_lines; }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

void expectNoPassword(const LiveRig& rig)
{
    const QString password = QString::fromLatin1(IcecastServer::kSourcePassword);
    for (const Message& m : rig.messages.shown)
        EXPECT_FALSE(m.text.contains(password)) << m.text.toStdString();
    for (const QString& line : LogCapture::lines())
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
}

} // namespace

class LiveStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(IcecastServer::program().isEmpty()) << "icecast2 is not installed (scripts/setup.sh installs it)";
    }
};

TEST_F(LiveStream, AListenerHearsTheSetInOrderWithEachSongsTitle)
{
    for (StreamFormat format : { StreamFormat::Mp3, StreamFormat::OggVorbis }) {
        SCOPED_TRACE(formatName(format).toStdString());
        StreamRig rig(format);
        IcecastServer& server = rig.server;
        ASSERT_TRUE(server.start()) << server.diagnostics().toStdString();
        // Playing before the stream comes up: its title goes out with the first audio.
        rig.startSong(440, QStringLiteral("Alpha"), QStringLiteral("Ann"));
        rig.live->StartAtLaunch();
        ASSERT_TRUE(pump(rig, nullptr, 20000, [&] { return onAir(rig); })) << server.diagnostics().toStdString();

        StreamListener listener;
        ASSERT_TRUE(listener.connect(server.port(), QStringLiteral("/live")));
        ASSERT_TRUE(pump(rig, &listener, 10000, [&] { return listener.answered(); }));
        EXPECT_TRUE(listener.headers().startsWith("HTTP/1.0 200")) << listener.headers().toStdString();
        EXPECT_TRUE(listener.headers().contains("Spinhall on the loopback")) << listener.headers().toStdString();
        pump(rig, &listener, 1500);
        rig.startSong(660, QStringLiteral("Beta"), QStringLiteral("Bo"));
        pump(rig, &listener, 1500);
        rig.startSong(990, QStringLiteral("Gamma"));
        pump(rig, &listener, 1500);
        rig.stopSongs();
        pump(rig, &listener, 1500);

        WavData wav;
        std::vector<encoded::OggLink> links;
        ASSERT_TRUE(format == StreamFormat::Mp3 ? encoded::decodeMp3(listener.audio(), wav)
                                                : encoded::decodeOggVorbis(listener.audio(), wav, &links));
        const double a = firstHeard(wav, 0, 440, 8000), b = firstHeard(wav, 0, 660, 8000), c = firstHeard(wav, 0, 990, 8000);
        ASSERT_GE(a, 0.0);
        EXPECT_NEAR(b - a, 1.5, 0.25);
        EXPECT_NEAR(c - b, 1.5, 0.25);

        QStringList titles;
        if (format == StreamFormat::Mp3) {
            titles = listener.titles();
        } else {
            for (const encoded::OggLink& link : links)
                titles << (link.artist.isEmpty() ? link.title : link.artist + QStringLiteral(" - ") + link.title);
        }
        titles.removeAll(QString());
        EXPECT_EQ(titles, (QStringList { "Ann - Alpha", "Bo - Beta", "Gamma" }));
        const StreamStatus status = rig.live->Stream();
        EXPECT_TRUE(status.running);
        EXPECT_GT(status.sentBytes, 20000u);
        EXPECT_EQ(status.droppedFrames, 0u);
        EXPECT_EQ(status.where, QStringLiteral("127.0.0.1:%1/live").arg(server.port()));
        EXPECT_TRUE(rig.messages.shown.isEmpty()) << rig.messages.texts().join('\n').toStdString();
    }
}

TEST_F(LiveStream, WhenTheServerGoesAwayTheMusicPlaysOnAndTheStreamComesBackByItself)
{
    const LogCapture log;
    StreamRig rig(StreamFormat::Mp3);
    IcecastServer& server = rig.server;
    ASSERT_TRUE(server.start()) << server.diagnostics().toStdString();
    rig.startSong(440, QStringLiteral("Alpha"));
    rig.live->StartStreaming();
    ASSERT_TRUE(pump(rig, nullptr, 20000, [&] { return onAir(rig); }));
    // Something else listening to the card: it must hear the music throughout.
    MixTap card(rig.mainCard->mixer().format(), 1 << 23);
    ASSERT_TRUE(rig.mainCard->mixer().attachTap(&card));
    const std::int64_t listeningSince = rig.clock.nowMs();
    pump(rig, nullptr, 1000);

    server.stop();
    ASSERT_TRUE(pump(rig, nullptr, 10000, [&] { return !rig.messages.shown.isEmpty(); }));
    ASSERT_EQ(rig.messages.shown.size(), 1);
    const QString text = rig.messages.shown[0].text;
    EXPECT_TRUE(text.contains(QLatin1String("went off the air (the connection was lost)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.1:%1/live").arg(server.port()))) << text.toStdString();

    // Tries again and again, each pause longer than the one before; says nothing more.
    std::vector<std::int64_t> pauses; // as seen within a step of each failed try
    std::int64_t nextTry = -1;
    pump(rig, nullptr, 14000, [&] {
        const StreamStatus s = rig.live->Stream();
        const std::int64_t at = rig.clock.nowMs() + s.nextTryInMs;
        if (s.state == StreamState::Waiting && at != nextTry) {
            pauses.push_back(s.nextTryInMs);
            nextTry = at;
        }
        return false;
    });
    ASSERT_GE(pauses.size(), 3u);
    for (std::size_t i = 1; i < pauses.size(); ++i)
        EXPECT_GT(pauses[i], pauses[i - 1] * 3 / 2) << i;
    EXPECT_EQ(rig.messages.shown.size(), 1);

    ASSERT_TRUE(server.start()) << server.diagnostics().toStdString();
    ASSERT_TRUE(pump(rig, nullptr, 70000, [&] { return onAir(rig); })) << server.diagnostics().toStdString();
    StreamListener listener;
    ASSERT_TRUE(listener.connect(server.port(), QStringLiteral("/live")));
    ASSERT_TRUE(pump(rig, &listener, 10000, [&] { return listener.answered(); }));
    rig.startSong(880, QStringLiteral("Delta"), QStringLiteral("Dee"));
    pump(rig, &listener, 2000);
    WavData wav;
    ASSERT_TRUE(encoded::decodeMp3(listener.audio(), wav));
    EXPECT_GE(firstHeard(wav, 0, 880, 8000), 0.0);
    EXPECT_TRUE(listener.titles().contains(QStringLiteral("Dee - Delta"))) << listener.titles().join('|').toStdString();
    EXPECT_EQ(rig.messages.shown.size(), 1);

    // The card played every frame of all that time.
    rig.mainCard->mixer().detachTap(&card);
    EXPECT_EQ(card.droppedFrames(), 0u);
    EXPECT_EQ(card.acceptedFrames(), std::uint64_t(rig.clock.nowMs() - listeningSince) * 441 / 10);
    EXPECT_FALSE(rig.mainCard->failed());
    expectNoPassword(rig);
}

TEST_F(LiveStream, AServerThatIsNotThereYetIsReportedOnceAndJoinedWhenItComes)
{
    const LogCapture log;
    StreamRig rig(StreamFormat::OggVorbis); // its server not started yet
    IcecastServer& server = rig.server;
    rig.live->StartAtLaunch();
    EXPECT_TRUE(rig.live->IsStreaming());
    pump(rig, nullptr, 3000);
    ASSERT_EQ(rig.messages.shown.size(), 1);
    const QString text = rig.messages.shown[0].text;
    EXPECT_TRUE(text.contains(QLatin1String("cannot connect")) && text.contains(QLatin1String("nothing answers")))
        << text.toStdString();
    EXPECT_EQ(rig.live->Stream().state, StreamState::Waiting);
    EXPECT_FALSE(rig.live->Stream().lastProblem.isEmpty());

    ASSERT_TRUE(server.start()) << server.diagnostics().toStdString();
    EXPECT_TRUE(pump(rig, nullptr, 10000, [&] { return onAir(rig); })) << server.diagnostics().toStdString();
    EXPECT_EQ(rig.messages.shown.size(), 1);
    expectNoPassword(rig);
}

TEST_F(LiveStream, AWrongPasswordIsReportedWithoutItAndNewSettingsReconnect)
{
    const LogCapture log;
    StreamRig rig(StreamFormat::Mp3);
    IcecastServer& server = rig.server;
    ASSERT_TRUE(server.start()) << server.diagnostics().toStdString();
    const QString wrong = QStringLiteral("not-the-Pa55word");
    rig.settings.broadcast.Password = wrong;
    rig.live->StartAtLaunch();
    ASSERT_TRUE(pump(rig, nullptr, 10000, [&] { return !rig.messages.shown.isEmpty(); }));
    pump(rig, nullptr, 4000);
    ASSERT_EQ(rig.messages.shown.size(), 1);
    const QString text = rig.messages.shown[0].text;
    EXPECT_TRUE(text.contains(QLatin1String("refused the user name, the password or the mount"))) << text.toStdString();
    EXPECT_FALSE(text.contains(wrong)) << text.toStdString();
    for (const QString& line : LogCapture::lines())
        EXPECT_FALSE(line.contains(wrong)) << line.toStdString();
    EXPECT_NE(rig.live->Stream().state, StreamState::OnAir);

    // The configuration dialog stores the right one.
    rig.settings.broadcast.Password = QString::fromLatin1(IcecastServer::kSourcePassword);
    rig.live->ApplyBroadcastSettings();
    EXPECT_TRUE(pump(rig, nullptr, 10000, [&] { return onAir(rig); })) << server.diagnostics().toStdString();
    // Switched off there, it stops.
    rig.settings.broadcast.Enabled = false;
    rig.live->ApplyBroadcastSettings();
    EXPECT_FALSE(rig.live->IsStreaming());
    expectNoPassword(rig);
}

TEST_F(LiveStream, AStreamThatFallsBehindDropsAudioAndTheCardNeverWaits)
{
    StreamRig rig(StreamFormat::Mp3); // its server never started: nothing to send to anyway
    rig.live->StartStreaming();
    // The clock stands still, so the streamer's worker gets no turn while the card
    // mixes 10 s: the tap fills, then drops, and every mix returns.
    std::vector<std::int16_t> period(2 * 512);
    for (int i = 0; i < 10 * 44100 / 512; ++i)
        rig.mainCard->mixer().mix(period.data(), 512);
    EXPECT_EQ(rig.live->Stream().droppedFrames, std::uint64_t(10 * 44100 / 512) * 512 - MixStreamer::kTapFrames);
}
