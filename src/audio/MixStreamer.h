#pragma once
// Streams what a card plays to an Icecast server (libshout), as MP3 or Ogg Vorbis, on a
// worker of the clock.
//
// The card's mixer pushes its output into the streamer's tap; every tick the worker
// encodes what is there and hands it to libshout, which runs without blocking: a
// connection in progress, a full socket or a dead server never hold the worker up.
// When the server stops taking data fast enough, the worker leaves the tap alone and
// the tap drops and counts what the card plays meanwhile.
//
// When the connection fails or is lost, the worker tries again after 1 s, then after
// twice as long each time, up to a minute; a connection that comes up resets the pause.
// Each outage is reported once (reports() grows by one) with the reason; tries within
// the same outage are silent.
//
// The song's title goes out when a song starts: for MP3 as the server's stream title
// (StreamTitleUpdate), for Ogg Vorbis in the comments of a new logical stream.  The password goes to
// libshout and nowhere else: no report, log or text of this class contains it.
//
// Threads: create, start(), setTrack() and the destructor on the owner's (user-interface)
// thread; the worker does all network work; the state getters may be read from any thread.

#include "audio/MixTap.h"
#include "audio/StreamTitleUpdate.h"
#include "settings/OutputSettings.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class Clock;
class ClockWorker;
class PcmEncoder;
struct shout;

enum class StreamState {
    Connecting, // a connection is being set up
    OnAir,      // the server takes the stream
    Waiting,    // off the air; the next try is at nextTryMs()
};

class MixStreamer {
public:
    static constexpr int kTickMs = 50;
    // About 3 s of the card's audio at 44.1 kHz.
    static constexpr PcmFrames kTapFrames = 1u << 17;
    // The first pause between tries, and the longest, in ms.
    static constexpr std::int64_t kFirstRetryMs = 1000;
    static constexpr std::int64_t kLongestRetryMs = 60000;
    // A connection not up after this long is given up and tried again later.
    static constexpr std::int64_t kConnectTimeoutMs = 10000;
    // Encoded audio libshout may hold unsent, in seconds of the stream, before the
    // worker stops taking from the tap.
    static constexpr int kBacklogSeconds = 2;

    MixStreamer(Clock& clock, const PcmFormat& cardFormat, const BroadcastSettings& settings);
    // Stops the worker and closes the connection.
    ~MixStreamer();
    MixStreamer(const MixStreamer&) = delete;
    MixStreamer& operator=(const MixStreamer&) = delete;

    // The tap to attach to the card's mixer.
    MixTap& tap() { return m_tap; }
    // Starts the worker; its first tick connects.
    void start();

    // A new song: its title goes out with the stream from the next tick on.
    void setTrack(const QString& title, const QString& artist);

    // Any thread.
    StreamState state() const { return StreamState(m_state.load()); }
    std::int64_t nextTryMs() const { return m_nextTryMs.load(); }
    // When the current (or last) connection came up; -1 before the first.
    std::int64_t onAirSinceMs() const { return m_onAirSinceMs.load(); }
    bool wasOnAir() const { return m_onAirSinceMs.load() >= 0; }
    std::uint64_t sentBytes() const { return m_sentBytes.load(std::memory_order_relaxed); }
    // How many outages began (a failed first connection counts as one).
    int reports() const { return m_reports.load(); }
    // Why the stream last went off the air (libshout's words); empty before any outage.
    QString lastProblem() const;
    // "server:port/mount", for messages; no user name or password.
    QString where() const;

private:
    void tick();
    void connect();
    void pollConnecting();
    void sendAudio();
    void goOnAir();
    void lose(const QString& why);
    void discardTap();
    bool sendEncoded();
    void sendTitle();
    void closeConnection();
    struct Track {
        QString title;
        QString artist;
    };
    // The newest track, marked as sent.
    Track takeTrack();

    Clock& m_clock;
    const BroadcastSettings m_settings;
    MixTap m_tap;
    std::unique_ptr<ClockWorker> m_worker;

    // Worker only.
    shout* m_shout = nullptr;
    QByteArray m_encoded;
    QBuffer m_encodedDevice { &m_encoded };
    std::unique_ptr<PcmEncoder> m_encoder;
    StreamTitleUpdate m_titleUpdate; // MP3: the title, beside the stream
    std::vector<std::int16_t> m_scratch;
    std::int64_t m_connectStartMs = 0;
    std::int64_t m_retryMs = kFirstRetryMs;
    bool m_inOutage = false;
    std::uint64_t m_sentTrackSerial = 0;

    // The track, set by the owner, taken by the worker.
    mutable std::mutex m_trackMutex;
    QString m_title;
    QString m_artist;
    std::uint64_t m_trackSerial = 0;

    mutable std::mutex m_problemMutex;
    QString m_lastProblem;

    std::atomic<int> m_state { int(StreamState::Connecting) };
    std::atomic<std::int64_t> m_nextTryMs { 0 };
    std::atomic<std::int64_t> m_onAirSinceMs { -1 };
    std::atomic<std::uint64_t> m_sentBytes { 0 };
    std::atomic<int> m_reports { 0 };
};
