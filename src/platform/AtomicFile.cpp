#include "platform/AtomicFile.h"

#include "platform/FileNames.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errnoText(const char* what, const QString& path)
{
    return QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path)
    : m_path(path)
{
    const QFileInfo info(path);
    // Through the file-system bytes: a library path may hold names that are not UTF-8.
    m_dir = encodeFileName(info.absolutePath());
    m_target = encodeFileName(info.absoluteFilePath());
    m_tmp = m_target + ".tmp-XXXXXX";

    m_fd = ::mkstemp(m_tmp.data());
    if (m_fd < 0) {
        m_error = errnoText("cannot create a temporary file beside", path);
        return;
    }
    // mkstemp makes the file 0600; data files are ordinary user files.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(m_fd, 0666 & ~mask);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_tmp.constData());
    }
}

bool AtomicFileWriter::write(QByteArrayView data)
{
    if (m_fd < 0 || !m_error.isEmpty())
        return false;
    if (!writeAll(m_fd, data.data(), data.size())) {
        m_error = errnoText("cannot write", m_path);
        return false;
    }
    return true;
}

void AtomicFileWriter::setPermissions(unsigned mode)
{
    if (m_fd >= 0)
        (void)::fchmod(m_fd, mode_t(mode & 07777));
}

bool AtomicFileWriter::commit(QString* error)
{
    bool ok = m_fd >= 0 && m_error.isEmpty();
    if (ok && ::fsync(m_fd) != 0) {
        ok = false;
        m_error = errnoText("cannot write", m_path);
    }
    if (m_fd >= 0) {
        if (::close(m_fd) != 0 && ok) {
            ok = false;
            m_error = errnoText("cannot write", m_path);
        }
        m_fd = -1;
        if (ok && ::rename(m_tmp.constData(), m_target.constData()) != 0) {
            ok = false;
            m_error = errnoText("cannot replace", m_path);
        }
        if (!ok)
            ::unlink(m_tmp.constData());
    }
    if (!ok) {
        if (error)
            *error = m_error;
        return false;
    }
    // Make the rename itself durable.
    const int dfd = ::open(m_dir.constData(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        (void)::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool writeFileAtomically(const QString& path, QByteArrayView data, QString* error)
{
    AtomicFileWriter writer(path);
    writer.write(data);
    return writer.commit(error);
}

QString setAsideDamaged(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    return QFile::rename(path, aside) ? aside : QString();
}

bool readWholeFile(const QString& path, QByteArray& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    out = std::move(bytes);
    return true;
}
