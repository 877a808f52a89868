#pragma once
// Sets the title of an MP3 stream on an Icecast server: one HTTP request to the server's
// /admin/metadata with the source's user name and password, made without ever
// blocking.  libshout's own update waits for the server's answer with no limit, so a
// server that takes the connection and never answers would hold the streamer (and the
// program's exit) for good; this one is moved on a step at each poll() and given up
// after kTimeoutMs.
//
// Threads: one thread at a time (the streamer's worker).  The password goes into the
// request's Authorization header and nowhere else.

#include <QByteArray>
#include <QString>

#include <cstdint>

class StreamTitleUpdate {
public:
    static constexpr std::int64_t kTimeoutMs = 5000;

    struct Target {
        QString host;
        quint16 port = 0;
        QByteArray mount; // "/live"
        QString user;
        QString password;
    };

    StreamTitleUpdate() = default;
    ~StreamTitleUpdate() { cancel(); }
    StreamTitleUpdate(const StreamTitleUpdate&) = delete;
    StreamTitleUpdate& operator=(const StreamTitleUpdate&) = delete;

    // Starts an update (giving up one still under way).  nowMs: the clock's time.
    void begin(const Target& target, const QString& title, std::int64_t nowMs);
    // Moves it on without waiting; false once it has ended (answered, failed or given up).
    bool poll(std::int64_t nowMs);
    bool active() const { return m_fd >= 0; }
    // The server's status code of the last update that was answered (200 when taken).
    int lastStatus() const { return m_lastStatus; }
    void cancel();

    // The request as sent (for the tests of its form).
    static QByteArray request(const Target& target, const QString& title);

private:
    enum class Step { Connecting, Sending, Reading };
    bool finish(int status);

    int m_fd = -1;
    Step m_step = Step::Connecting;
    QByteArray m_out;
    QByteArray m_in;
    std::int64_t m_deadlineMs = 0;
    int m_lastStatus = 0;
};
