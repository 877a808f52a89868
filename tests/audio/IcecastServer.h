#pragma once
// A real Icecast server for the streaming tests: icecast2 (Debian's package) started as
// a child process on a free loopback port, with a configuration and logs in a
// temporary folder of its own, and a listener that reads a mount over HTTP the way a
// radio player does (ICY titles included).
//
// Icecast refuses to run as root unless told which user to become: run as root (as in
// a container), the configuration names the unprivileged "nobody" and the folder is
// opened to it; as an ordinary user it simply runs as that user.

#include "support/ChildProcess.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

class IcecastServer {
public:
    static constexpr const char* kSourcePassword = "s3cret-Pa55:w@rd";

    IcecastServer()
        : m_port(freeLoopbackPort())
    {
        writeConfig();
    }
    ~IcecastServer() { stop(); }
    IcecastServer(const IcecastServer&) = delete;
    IcecastServer& operator=(const IcecastServer&) = delete;

    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("icecast2")); }

    quint16 port() const { return m_port; }

    // Starts the server and waits (real time, bounded) until it takes connections.
    bool start()
    {
        if (!m_process.start(program(), { QStringLiteral("-c"), m_dir.filePath(QStringLiteral("icecast.xml")) }, false,
                             m_dir.filePath(QStringLiteral("icecast.out"))))
            return false;
        for (int i = 0; i < 200 && m_process.running(); ++i) {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), m_port);
            if (probe.waitForConnected(50))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    // Gone at once, as a crashed or unplugged server is: SIGKILL.
    void stop()
    {
        if (!m_process.running())
            return;
        m_process.signal(SIGKILL);
        m_process.wait(10000);
    }
    // What the server said, for a failing test's message.
    QString diagnostics()
    {
        QFile out(m_dir.filePath(QStringLiteral("icecast.out")));
        QFile log(m_dir.filePath(QStringLiteral("error.log")));
        out.open(QIODevice::ReadOnly);
        log.open(QIODevice::ReadOnly);
        return QString::fromUtf8(out.readAll() + log.readAll().right(3000));
    }

private:
    static quint16 freeLoopbackPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    void writeConfig()
    {
        // Icecast drops its root rights only when told which account to take.
        QString security = QStringLiteral("<chroot>0</chroot>");
        if (geteuid() == 0) {
            const passwd* user = getpwnam("nobody");
            const group* grp = getgrgid(user ? user->pw_gid : 65534);
            security += QStringLiteral("<changeowner><user>nobody</user><group>%1</group></changeowner>")
                            .arg(QString::fromLocal8Bit(grp ? grp->gr_name : "nogroup"));
            QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                                      | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
        }
        const QString config = QStringLiteral(R"(<icecast>
  <location>loopback</location><admin>test@localhost</admin>
  <limits>
    <clients>20</clients><sources>4</sources><queue-size>4194304</queue-size>
    <client-timeout>30</client-timeout><header-timeout>15</header-timeout><source-timeout>30</source-timeout>
    <burst-on-connect>0</burst-on-connect><burst-size>0</burst-size>
  </limits>
  <authentication>
    <source-password>%1</source-password><relay-password>%1</relay-password>
    <admin-user>admin</admin-user><admin-password>%1</admin-password>
  </authentication>
  <hostname>127.0.0.1</hostname>
  <listen-socket><port>%2</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <fileserve>1</fileserve>
  <paths>
    <basedir>%3</basedir><logdir>%3</logdir><pidfile>%3/icecast.pid</pidfile>
    <webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot>
  </paths>
  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>3</loglevel></logging>
  <security>%4</security>
</icecast>
)")
                                   .arg(QLatin1String(kSourcePassword))
                                   .arg(m_port)
                                   .arg(m_dir.path(), security);
        QFile file(m_dir.filePath(QStringLiteral("icecast.xml")));
        file.open(QIODevice::WriteOnly);
        file.write(config.toUtf8());
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                            | QFileDevice::ReadOther);
    }

    QTemporaryDir m_dir;
    const quint16 m_port;
    ChildProcess m_process;
};

// A listener of one mount: the audio bytes as a player receives them and, for MP3, the
// titles the server puts between them (ICY metadata, asked for in the request).
class StreamListener {
public:
    bool connect(quint16 port, const QString& mount)
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!m_socket.waitForConnected(5000))
            return false;
        m_socket.write("GET " + mount.toUtf8() + " HTTP/1.0\r\nHost: 127.0.0.1\r\nUser-Agent: test-listener\r\n"
                       "Icy-MetaData: 1\r\n\r\n");
        return m_socket.waitForBytesWritten(5000);
    }

    // Takes what has arrived, waiting up to waitMs (real time) for the first of it.
    void poll(int waitMs)
    {
        if (m_socket.bytesAvailable() == 0)
            m_socket.waitForReadyRead(waitMs);
        m_pending += m_socket.readAll();
        if (!m_headersDone) {
            const qsizetype end = m_pending.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            m_headers = m_pending.left(end);
            m_pending.remove(0, end + 4);
            m_headersDone = true;
            for (const QByteArray& line : m_headers.split('\n')) {
                if (line.toLower().startsWith("icy-metaint:"))
                    m_metaInt = line.mid(12).trimmed().toInt();
            }
            m_untilMeta = m_metaInt;
        }
        demux();
    }

    bool answered() const { return m_headersDone; }
    const QByteArray& headers() const { return m_headers; }
    const QByteArray& audio() const { return m_audio; }
    // Each ICY title as it changed (MP3 mounts).
    const QStringList& titles() const { return m_titles; }

private:
    void demux()
    {
        if (m_metaInt <= 0) {
            m_audio += m_pending;
            m_pending.clear();
            return;
        }
        for (;;) {
            if (m_untilMeta > 0) {
                const qsizetype n = std::min<qsizetype>(m_untilMeta, m_pending.size());
                m_audio += m_pending.left(n);
                m_pending.remove(0, n);
                m_untilMeta -= int(n);
                if (m_untilMeta > 0)
                    return;
            }
            if (m_pending.isEmpty())
                return;
            const int length = static_cast<unsigned char>(m_pending[0]) * 16;
            if (m_pending.size() < 1 + length)
                return;
            const QByteArray meta = m_pending.mid(1, length);
            m_pending.remove(0, 1 + length);
            m_untilMeta = m_metaInt;
            const qsizetype start = meta.indexOf("StreamTitle='");
            if (start >= 0) {
                const qsizetype from = start + 13;
                const QString title = QString::fromUtf8(meta.mid(from, meta.indexOf("';", from) - from));
                if (m_titles.isEmpty() || m_titles.last() != title)
                    m_titles << title;
            }
        }
    }

    QTcpSocket m_socket;
    QByteArray m_pending;
    QByteArray m_headers;
    bool m_headersDone = false;
    int m_metaInt = 0;
    int m_untilMeta = 0;
    QByteArray m_audio;
    QStringList m_titles;
};
