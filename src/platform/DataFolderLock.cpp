#include "platform/DataFolderLock.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString errnoText(const QString& path)
{
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
}

pid_t readPid(int fd)
{
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return 0;
    bool ok = false;
    const long pid = QByteArray(text, n).trimmed().toLong(&ok);
    return ok && pid > 0 ? pid_t(pid) : 0;
}

} // namespace

DataFolderLock::DataFolderLock(const QString& dataDir)
{
    const QString path = dataDir + QLatin1Char('/') + fileName();
    const QByteArray name = QFile::encodeName(path);
    // Close-on-exec: a program started from here (a help viewer) must not inherit the
    // lock and keep the folder locked after this copy has ended.
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (m_fd < 0 && (errno == EACCES || errno == EROFS))
        m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd < 0) {
        m_error = errnoText(path);
        return;
    }
    int rc;
    do
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_state = State::Held;
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(m_fd, 0) == 0)
            (void)!::pwrite(m_fd, pid.constData(), size_t(pid.size()), 0);
        return;
    }
    if (errno == EWOULDBLOCK) {
        m_state = State::HeldByOther;
        m_holderPid = readPid(m_fd);
    } else {
        m_error = errnoText(path);
    }
    ::close(m_fd);
    m_fd = -1;
}

DataFolderLock::~DataFolderLock()
{
    // Closing the last descriptor lets go of the flock.  The file stays: removing it
    // would let a copy starting now lock a new file while a third still waits on this one.
    if (m_fd >= 0)
        ::close(m_fd);
}
