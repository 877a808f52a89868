/*
 * Sends one title request over a non-blocking socket, driven by repeated polls. begin() resolves
 * the host, starts the connection and builds the request; poll() then connects, sends and reads,
 * going through several steps in one call when the socket allows. The open descriptor is what
 * marks an update as active, so each way of ending closes it.
 */
#include "audio/StreamTitleUpdate.h"

#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Opens a socket to host:port and starts connecting without waiting; -1 when the name
// does not resolve or no socket can be had.  The name lookup itself may take a moment
// (the resolver has no way not to); the server was reached for the stream just before.
int startConnect(const QString& host, quint16 port)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        // A non-blocking connect normally reports EINPROGRESS; another error moves on to the next
        // address.
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

// Errors and hang-ups count as ready, so a refused connection is noticed at the next poll instead
// of at the deadline.
bool ready(int fd, short events)
{
    pollfd p { fd, events, 0 };
    return ::poll(&p, 1, 0) > 0 && (p.revents & (events | POLLERR | POLLHUP)) != 0;
}

} // namespace

QByteArray StreamTitleUpdate::request(const Target& target, const QString& title)
{
    // Encoding keeps a title's own & from ending the parameter: "A & B" is sent as A%20%26%20B.
    const QByteArray query = "mode=updinfo&charset=UTF-8&mount=" + QUrl::toPercentEncoding(QString::fromUtf8(target.mount))
        + "&song=" + QUrl::toPercentEncoding(title);
    const QByteArray credentials = (target.user + QLatin1Char(':') + target.password).toUtf8().toBase64();
    return "GET /admin/metadata?" + query + " HTTP/1.0\r\nHost: " + target.host.toUtf8() + ':'
        + QByteArray::number(target.port) + "\r\nAuthorization: Basic " + credentials
        + "\r\nUser-Agent: Spinhall/2.83.04\r\n\r\n";
}

void StreamTitleUpdate::begin(const Target& target, const QString& title, std::int64_t nowMs)
{
    cancel();
    m_fd = startConnect(target.host, target.port);
    if (m_fd < 0)
        return;
    m_step = Step::Connecting;
    m_out = request(target, title);
    m_in.clear();
    // One deadline covers all steps, and time spent in the name lookup counts too, as nowMs was
    // taken before it. Begun at 10000, the update is given up at the first poll from 15000 on.
    m_deadlineMs = nowMs + kTimeoutMs;
}

bool StreamTitleUpdate::poll(std::int64_t nowMs)
{
    if (m_fd < 0)
        return false;
    if (nowMs >= m_deadlineMs)
        return finish(0);
    if (m_step == Step::Connecting) {
        if (!ready(m_fd, POLLOUT))
            return true;
        // Writable only means that the attempt is over; SO_ERROR tells whether it succeeded.
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return finish(0);
        m_step = Step::Sending;
    }
    if (m_step == Step::Sending) {
        // MSG_NOSIGNAL turns a connection closed by the server into an error return; SIGPIPE would
        // by default end the program.
        const ssize_t n = ::send(m_fd, m_out.constData(), std::size_t(m_out.size()), MSG_NOSIGNAL);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK ? true : finish(0);
        m_out.remove(0, qsizetype(n));
        if (!m_out.isEmpty())
            return true;
        m_step = Step::Reading;
    }
    // Reading: the status line is all that matters.
    char buffer[512];
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            m_in.append(buffer, qsizetype(n));
            if (m_in.contains('\n'))
                break;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        break; // closed or failed
    }
    // "HTTP/1.0 200 OK"
    const QList<QByteArray> words = m_in.left(m_in.indexOf('\n')).split(' ');
    // Gives 200 for the line above; a missing or non-numeric second word gives 0.
    return finish(words.size() >= 2 ? words[1].toInt() : 0);
}

// Returns false in every case, so that poll() can end with it directly.
bool StreamTitleUpdate::finish(int status)
{
    m_lastStatus = status;
    cancel();
    return false;
}

void StreamTitleUpdate::cancel()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
