#pragma once
// A second start handing its files to the copy that runs on the same data folder, over
// a local socket in that folder ("Spinhall.socket"), where no session bus carries them.
//
// The request, sent by the second start:
//
//   SPINHALL-OPEN 1\n
//   <path>\n            one line per file, its bytes percent-encoded ("/" kept)
//   \n                  an empty line ends it
//
// The running copy answers "OK\n" once it has the whole request, before it opens the
// files: a file that cannot be opened is its own message, in its own window.  A request
// without files only brings the window to the front.
//
// The socket accepts connections of this user only.  A folder whose socket path would
// be too long for the system uses an abstract socket named after the folder instead.
//
// Threads: the server on the user-interface thread, its files delivered through the
// clock's post; the client blocks, in a process that has nothing else to do.

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Clock;
class QLocalServer;

// The socket's name for a data folder: a path in it, or an abstract name.
struct HandoverAddress {
    QString name;
    bool abstract = false;
};
HandoverAddress handoverAddress(const QString& dataDir);

// The request for these paths (absolute ones, as the command line makes them).
QByteArray formatHandoverRequest(const QStringList& paths);

struct ParsedHandover {
    enum class State { Incomplete, Complete, Bad } state = State::Incomplete;
    QStringList paths; // when Complete
};
// A request as far as it has come in.  Bad: not a request, a path that is not absolute
// or holds a NUL, or more than kMaxHandoverBytes.
inline constexpr qsizetype kMaxHandoverBytes = 4 << 20;
ParsedHandover parseHandoverRequest(QByteArrayView bytes);

// Listens while this copy runs on the folder (it must hold the folder's lock).
class HandoverServer : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<void(const QStringList& paths)>;

    HandoverServer(const QString& dataDir, Clock& clock, QObject* parent = nullptr);
    ~HandoverServer() override;

    // Replaces a socket left by a copy that was killed; false, with the reason, when
    // nothing can listen.
    bool listen(QString* error = nullptr);
    // Who gets the files (the window, once it exists).  Requests that came before are
    // handed over now, in order.
    void setReceiver(Receiver receiver);

private:
    void Accept();
    void Deliver(const QStringList& paths);

    HandoverAddress m_address;
    Clock& m_clock;
    QLocalServer* m_server = nullptr;
    Receiver m_receiver;
    QList<QStringList> m_waiting;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Hands paths (none: just the window to the front) to the copy listening on dataDir.
// False when none answered "OK" within timeoutMs.
bool handOverToRunningCopy(const QString& dataDir, const QStringList& paths, int timeoutMs);
