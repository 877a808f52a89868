/*
 * Replaces files by writing a temporary one beside the target and renaming it into place, so the
 * rename stays within one folder. An AtomicFileWriter opens and locks its temporary file on
 * construction, keeps the first failure in m_error, and settles everything in commit;
 * writeFileAtomically is that sequence in one call. The lock links the writer to
 * removeStaleTemporaries, which takes a lock it can get as the sign that the writer is gone. The
 * remaining functions read a file whole or move a damaged one out of the way.
 */
#include "platform/AtomicFile.h"

#include "platform/FileNames.h"
#include "platform/Messages.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errnoText(const char* what, const QString& path)
{
    return QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(errno)));
}

// write() may accept only part of the data, so the loop advances by what was taken; an interrupted
// call is simply repeated.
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
    // sizeof counts the terminating NUL, so the subtraction leaves 62 characters and bounded()
    // gives 0 to 61.
    for (char& c : suffix)
        c = kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
    return suffix;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path)
    : m_path(path)
{
    const QFileInfo info(path);
    m_dir = encodeFileName(info.absolutePath());
    m_target = encodeFileName(info.absoluteFilePath());
    // Data files are ordinary user files: 0666 less the umask, which open() applies
    // itself.  (mkstemp would make the file 0600, and reading the umask means changing
    // it, for every thread of the process at once.)
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        // O_EXCL makes open() fail with EEXIST when the name is taken; only then is a new suffix
        // worth trying, and other errors end the loop at once.
        m_tmp = m_target + ".tmp-" + randomSuffix();
        m_fd = ::open(m_tmp.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_error = errnoText("cannot create a temporary file beside", path);
        return;
    }
    // Held while the file is ours: removeStaleTemporaries leaves a locked one alone.
    (void)::flock(m_fd, LOCK_EX | LOCK_NB);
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
    // The content must reach the disk before the rename, or a crash could leave the target's name
    // on incomplete data.
    if (ok && ::fsync(m_fd) != 0) {
        ok = false;
        m_error = errnoText("cannot write", m_path);
    }
    if (m_fd >= 0) {
        if (::close(m_fd) != 0 && ok) {
            ok = false;
            m_error = errnoText("cannot write", m_path);
        }
        // From here the destructor has nothing left to do, so a failure below must unlink the
        // temporary file itself.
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
    // The result can be ignored: a failure stays in m_error, and commit then refuses to rename and
    // returns that error.
    writer.write(data);
    return writer.commit(error);
}

QString setAsideDamaged(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    // A second damaged file within the same second gets -1, then -2, so an earlier copy is not
    // overwritten.
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    return QFile::rename(path, aside) ? aside : QString();
}

QString setAsideAndSay(const QString& path, MessageService& messages,
                       const std::function<QString(const QString& aside)>& text)
{
    const QString aside = setAsideDamaged(path);
    messages.show({ text(aside), appTitle(), MsgIcon::Warning });
    return aside;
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

namespace {

// "<name>.tmp-XXXXXX", the XXXXXX as mkstemp fills it (letters and digits).
bool isWriterTemporaryName(const char* name)
{
    const std::size_t n = std::strlen(name);
    constexpr std::size_t kSuffix = sizeof(".tmp-XXXXXX") - 1;
    // The suffix is 11 characters and a name must precede it: "a.tmp-Ab12Cd" has 12, so ".tmp-" is
    // compared at index 1 and the last six are checked below.
    if (n <= kSuffix || std::memcmp(name + n - kSuffix, ".tmp-", 5) != 0)
        return false;
    for (std::size_t i = n - 6; i < n; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

int removeStaleTemporaries(const QString& dir)
{
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    if (!d)
        return 0;
    const int dfd = ::dirfd(d);
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        if (!isWriterTemporaryName(e->d_name))
            continue;
        // Never follows a link and never waits on a FIFO: the writer makes regular files only.
        const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // held describes the opened file, named whatever the name refers to now. They are compared
        // after the lock is taken because the name may meanwhile have been renamed away or reused,
        // and only the file that was locked may be unlinked.
        struct stat held {};
        struct stat named {};
        // A writer that is alive holds its lock; one that was killed holds nothing.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dfd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == held.st_ino
            && named.st_dev == held.st_dev && ::unlinkat(dfd, e->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(d);
    return removed;
}
