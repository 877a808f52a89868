/*
 * Passes file paths from a second process to the running one over a local socket. The client
 * formats the paths into a request, sends it and waits for the answer; the server collects the
 * bytes per connection, parses them from the start whenever more arrive, answers a complete
 * request and posts the delivery to the clock. Paths that come before a receiver is set wait in a
 * queue. Both ends derive the socket name from the folder's text, so they must be given the same
 * spelling.
 */
#include "platform/LocalHandover.h"

#include "platform/Clock.h"
#include "platform/FileNames.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kHeader = QByteArrayLiteral("SPINHALL-OPEN 1\n");
const QByteArray kOk = QByteArrayLiteral("OK\n");
const QString kSocketFileName = QStringLiteral("Spinhall.socket");
// A client that connects and then says nothing is dropped after this long.
constexpr int kIdleLimitMs = 10000;
// Connections served at once; more are refused rather than kept.
constexpr int kMaxConnections = 16;

// Whether the process at the other end of a connection runs as this user.
bool peerIsThisUser(qintptr fd)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

} // namespace

HandoverAddress handoverAddress(const QString& dataDir)
{
    const QString path = dataDir + QLatin1Char('/') + kSocketFileName;
    // sun_path also has to hold the closing NUL, hence the strict comparison: with 108 bytes on
    // Linux, a path of 107 still fits and one of 108 gets the abstract name.
    if (QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un::sun_path)))
        return { path, false };
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(dataDir), QCryptographicHash::Sha1).toHex();
    return { QStringLiteral("spinhall-%1-%2").arg(::getuid()).arg(QLatin1String(hash)), true };
}

QByteArray formatHandoverRequest(const QStringList& paths)
{
    QByteArray out = kHeader;
    // Percent-encoding turns a line feed inside a name into %0A, so a raw one can only be the end
    // of a line. An empty path would look like the end of the request.
    for (const QString& path : paths)
        out += encodeFileName(path).toPercentEncoding("/") + '\n';
    out += '\n';
    return out;
}

ParsedHandover parseHandoverRequest(QByteArrayView bytes)
{
    using State = ParsedHandover::State;
    if (bytes.size() > kMaxHandoverBytes)
        return { State::Bad, {} };
    // A short input is incomplete only while it matches the header so far: "SPIN" waits for more,
    // "SPAN" is bad at once.
    if (bytes.size() < kHeader.size())
        return { QByteArrayView(kHeader).startsWith(bytes) ? State::Incomplete : State::Bad, {} };
    if (!bytes.startsWith(kHeader))
        return { State::Bad, {} };
    QStringList paths;
    qsizetype pos = kHeader.size();
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0)
            return { State::Incomplete, {} };
        const QByteArrayView line = bytes.sliced(pos, end - pos);
        // The line feed of the empty line must be the last byte; anything after it spoils the
        // request.
        if (line.isEmpty())
            return end + 1 == bytes.size() ? ParsedHandover { State::Complete, paths } : ParsedHandover { State::Bad, {} };
        const QByteArray path = QByteArray::fromPercentEncoding(line.toByteArray());
        if (!path.startsWith('/') || path.contains('\0'))
            return { State::Bad, {} };
        paths.append(decodeFileName(path));
        pos = end + 1;
    }
}

HandoverServer::HandoverServer(const QString& dataDir, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_address(handoverAddress(dataDir))
    , m_clock(clock)
    , m_server(new QLocalServer(this))
{
    if (m_address.abstract)
        m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(m_server, &QLocalServer::newConnection, this, &HandoverServer::Accept);
}

HandoverServer::~HandoverServer()
{
    *m_alive = false;
    // Removes the socket file: the next start finds nothing to connect to.
    m_server->close();
}

bool HandoverServer::listen(QString* error)
{
    // Only the holder of the folder's lock listens, so a socket already there was left by
    // a copy that ended without closing it.
    if (!m_address.abstract)
        QLocalServer::removeServer(m_address.name);
    if (m_server->listen(m_address.name))
        return true;
    if (error)
        *error = m_server->errorString();
    return false;
}

void HandoverServer::setReceiver(Receiver receiver)
{
    m_receiver = std::move(receiver);
    // The queue is emptied before the loop, so a Deliver that finds no receiver can append to it
    // again without changing the list being walked.
    for (const QStringList& paths : std::exchange(m_waiting, {}))
        Deliver(paths);
}

void HandoverServer::Accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The new socket is already a child of the server and counts itself: 16 are served at
        // once, the 17th is refused.
        if (!peerIsThisUser(socket->socketDescriptor())
            || m_server->findChildren<QLocalSocket*>(QString(), Qt::FindDirectChildrenOnly).size() > kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            ParsedHandover request = parseHandoverRequest(*buffer);
            if (request.state == ParsedHandover::State::Incomplete)
                return;
            if (request.state == ParsedHandover::State::Bad) {
                socket->abort();
                return;
            }
            socket->write(kOk);
            socket->flush();
            socket->disconnectFromServer();
            // After the answer, and outside this handler: opening the files may ask the
            // DJ something, and the second start must not wait for that.
            m_clock.post([this, alive = std::weak_ptr<bool>(m_alive), paths = std::move(request.paths)] {
                // The post may run after the server is gone: the weak pointer has then expired,
                // and the server is touched only if the flag still exists and is true.
                if (const auto a = alive.lock(); a && *a)
                    Deliver(paths);
            });
        });
        // Counts from the connection, and arriving bytes do not extend it. The QPointer turns null
        // when the socket was deleted earlier.
        m_clock.singleShot(kIdleLimitMs, [socket = QPointer<QLocalSocket>(socket)] {
            if (socket)
                socket->abort();
        });
    }
}

void HandoverServer::Deliver(const QStringList& paths)
{
    if (m_receiver)
        m_receiver(paths);
    else
        m_waiting.append(paths);
}

bool handOverToRunningCopy(const QString& dataDir, const QStringList& paths, int timeoutMs)
{
    const HandoverAddress address = handoverAddress(dataDir);
    // One time limit covers connecting, writing and reading together.
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    if (address.abstract)
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(address.name);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(formatHandoverRequest(paths));
    QByteArray reply;
    while (reply.size() < kOk.size()) {
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(int(deadline.remainingTime()));
        if (!socket.waitForReadyRead(int(std::max<qint64>(0, deadline.remainingTime()))))
            break;
        reply += socket.readAll();
    }
    // False does not prove that the paths were lost: when the answer merely came too late, the
    // other copy may still deliver them.
    return reply == kOk;
}
