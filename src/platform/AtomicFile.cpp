#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

// Six letters or digits, as mkstemp would choose.
QByteArray randomSuffix()
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, '\0');
    for (char& c : suffix)
        c = kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
    return suffix;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path)
    : m_path(path)
{
    const QFileInfo info(path);
    m_dir = QFile::encodeName(info.absolutePath());
    m_target = QFile::encodeName(info.absoluteFilePath());
    // Data files are ordinary user files: 0666 less the umask, which open() applies
    // itself.  (mkstemp would make the file 0600, and reading the umask means changing
    // it, for every thread of the process at once.)
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_tmp = m_target + ".tmp-" + randomSuffix();
        m_fd = ::open(m_tmp.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        m_error = errnoText("cannot create a temporary file beside", path);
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
