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

#include "audio/StreamTitleUpdate.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kStepMs = 20;

// Lets virtual time pass in small steps; after each the listener (if any) takes what
// the server has sent.  Stops early once done() holds.  While the stream is connecting,
// virtual time runs no faster than real time: the connection is the server's and the
// network's doing, and a slow machine must not see it time out after a fraction of a
// real second.
bool pump(LiveRig& rig, StreamListener* listener, std::int64_t ms, const std::function<bool()>& done = {})
{
    for (std::int64_t passed = 0; passed < ms; passed += kStepMs) {
        if (done && done())
            return true;
        const bool connecting = rig.live->Stream().state == StreamState::Connecting;
        const auto stepEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
        rig.clock.advance(kStepMs);
        if (listener)
            listener->poll(2);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the server's turn
        if (connecting)
            std::this_thread::sleep_until(stepEnd);
    }
    return done && done();
}

BroadcastSettings broadcastTo(quint16 port, StreamFormat format)
{
    BroadcastSettings s;
    s.Server = QStringLiteral("127.0.0.1");
    s.Port = port;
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
    explicit StreamRig(StreamFormat format) { settings.broadcast = broadcastTo(server.port(), format); }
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
    ASSERT_TRUE(pump(rig, nullptr, 20000, [&] { return onAir(rig); }))
        << rig.messages.texts().join('\n').toStdString() << server.diagnostics().toStdString();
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

namespace {

// A server that takes the stream's connection, answers its request and then reads next
// to nothing: a slow server, the one fault a real Icecast will not play on cue.  Its
// receive buffer is kept small so the slowness shows within seconds.  Other requests
// (a title update) get their answer at once.
class SlowServer {
public:
    SlowServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const int small = 4096;
        setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_listen, 8);
    }
    ~SlowServer()
    {
        for (const Client& c : m_clients)
            ::close(c.fd);
        ::close(m_listen);
    }
    quint16 port() const { return m_port; }

    // Takes new connections and answers every whole request; the stream itself is read
    // only when told to.
    void serve(bool readStream)
    {
        for (int fd; (fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;)
            m_clients.push_back({ fd, {}, false });
        for (auto it = m_clients.begin(); it != m_clients.end();) {
            Client& c = *it;
            if (c.streaming && !readStream) {
                ++it;
                continue;
            }
            char buffer[65536];
            ssize_t n;
            while ((n = ::recv(c.fd, buffer, sizeof buffer, 0)) > 0) {
                if (!c.streaming)
                    c.request.append(buffer, qsizetype(n));
            }
            // Each request whole (a TLS upgrade offer, the stream's own, a title) gets
            // a plain yes; after the stream's, what comes is the stream.
            for (qsizetype end; !c.streaming && (end = c.request.indexOf("\r\n\r\n")) >= 0;) {
                const QByteArray request = c.request.left(end);
                c.request.remove(0, end + 4);
                const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
                (void)::send(c.fd, answer.constData(), std::size_t(answer.size()), MSG_NOSIGNAL);
                c.streaming = request.startsWith("PUT ") || request.startsWith("SOURCE ");
            }
            if (n == 0) { // the other side closed
                ::close(c.fd);
                it = m_clients.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Client {
        int fd;
        QByteArray request;
        bool streaming;
    };
    int m_listen = -1;
    quint16 m_port = 0;
    std::vector<Client> m_clients;
};

} // namespace

TEST_F(LiveStream, ASlowServerCostsTheStreamAudioAndNeverTheCard)
{
    SlowServer server;
    LiveRig rig;
    rig.settings.broadcast = broadcastTo(server.port(), StreamFormat::Mp3);
    rig.settings.broadcast.Bitrate = 320;
    rig.startSong(440, QStringLiteral("Alpha"));
    MixTap card(rig.mainCard->mixer().format(), 1 << 22);
    ASSERT_TRUE(rig.mainCard->mixer().attachTap(&card));
    rig.live->StartStreaming();
    const auto step = [&](bool read) {
        server.serve(read);
        rig.clock.advance(kStepMs);
    };
    for (int i = 0; i < 1000 && !onAir(rig); ++i)
        step(false);
    ASSERT_TRUE(onAir(rig)) << rig.messages.texts().join('\n').toStdString();
    // The server stops reading: the system's socket buffers take a few MB (over a
    // minute of the stream), libshout two seconds more; then the stream drops.
    for (int i = 0; i < 15000 && rig.live->Stream().droppedFrames == 0; ++i)
        step(false);
    const StreamStatus slow = rig.live->Stream();
    EXPECT_GT(slow.droppedFrames, 0u);
    EXPECT_EQ(slow.state, StreamState::OnAir);
    EXPECT_TRUE(rig.messages.shown.isEmpty()) << rig.messages.texts().join('\n').toStdString();
    // It reads again: the stream catches up and drops no more.
    for (int i = 0; i < 250; ++i)
        step(true);
    const std::uint64_t dropped = rig.live->Stream().droppedFrames;
    for (int i = 0; i < 100; ++i)
        step(true);
    EXPECT_EQ(rig.live->Stream().droppedFrames, dropped);
    EXPECT_EQ(rig.live->Stream().state, StreamState::OnAir);
    // The card played every frame throughout.
    rig.mainCard->mixer().detachTap(&card);
    EXPECT_EQ(card.droppedFrames(), 0u);
    EXPECT_EQ(card.acceptedFrames(), std::uint64_t(rig.clock.nowMs()) * 441 / 10);
}

TEST(StreamTitleUpdate, AServerThatNeverAnswersIsGivenUpWithoutEverWaiting)
{
    // Listens, so connections are taken, but never accepts or answers.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    ASSERT_EQ(listen(silent, 4), 0);

    StreamTitleUpdate update;
    const StreamTitleUpdate::Target target { QStringLiteral("127.0.0.1"), ntohs(address.sin_port), "/live",
                                             QStringLiteral("source"), QStringLiteral("pw") };
    update.begin(target, QStringLiteral("Ann - Alpha"), 0);
    ASSERT_TRUE(update.active());
    for (std::int64_t ms = 0; ms < StreamTitleUpdate::kTimeoutMs; ms += 50)
        EXPECT_TRUE(update.poll(ms)) << ms;
    EXPECT_FALSE(update.poll(StreamTitleUpdate::kTimeoutMs));
    EXPECT_FALSE(update.active());
    EXPECT_EQ(update.lastStatus(), 0);
    ::close(silent);
}

TEST(StreamTitleUpdate, TheRequestCarriesTheTitleAndTheSourcesCredentials)
{
    const StreamTitleUpdate::Target target { QStringLiteral("radio.example.org"), 8000, "/night mix",
                                             QStringLiteral("dj"), QStringLiteral("p@ss:w=rd") };
    const QByteArray request = StreamTitleUpdate::request(target, QStringLiteral("Ann & Bo - \u03a9 100%"));
    EXPECT_TRUE(request.startsWith("GET /admin/metadata?mode=updinfo&charset=UTF-8&mount=%2Fnight%20mix"
                                   "&song=Ann%20%26%20Bo%20-%20%CE%A9%20100%25 HTTP/1.0\r\n"))
        << request.toStdString();
    EXPECT_TRUE(request.contains("\r\nHost: radio.example.org:8000\r\n"));
    EXPECT_TRUE(request.contains("\r\nAuthorization: Basic " + QByteArray("dj:p@ss:w=rd").toBase64() + "\r\n"));
    EXPECT_TRUE(request.endsWith("\r\n\r\n"));
}
