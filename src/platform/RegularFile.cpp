#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

RegularFile::Fault faultOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return RegularFile::Fault::Missing;
    case EACCES:
    case EPERM:
        return RegularFile::Fault::NoAccess;
    case EISDIR:
    case ENXIO: // a FIFO opened for writing with no reader, a device without its driver
        return RegularFile::Fault::NotRegular;
    case ELOOP:
        return RegularFile::Fault::LinkLoop;
    case ENAMETOOLONG:
        return RegularFile::Fault::NameTooLong;
    default:
        return RegularFile::Fault::Other;
    }
}

} // namespace

RegularFile::RegularFile(const QByteArray& nativePath, int flags)
    : RegularFile(AT_FDCWD, nativePath, flags)
{
}

RegularFile::RegularFile(int dirFd, const QByteArray& name, int flags)
{
    int fd;
    do {
        fd = ::openat(dirFd, name.constData(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    struct stat st {};
    if (fd < 0) {
        m_error = errno;
        m_fault = faultOf(m_error);
        // What the open refused (a folder opened for writing): stat does not block.
        if (m_fault == Fault::NotRegular && ::fstatat(dirFd, name.constData(), &st, 0) == 0)
            m_type = unsigned(st.st_mode & S_IFMT);
        return;
    }
    if (::fstat(fd, &st) != 0) {
        m_error = errno;
        m_fault = Fault::Other;
        ::close(fd);
        return;
    }
    m_type = unsigned(st.st_mode & S_IFMT);
    if (!S_ISREG(st.st_mode)) {
        m_fault = Fault::NotRegular;
        ::close(fd);
        return;
    }
    // The status flags are those it was opened with (F_SETFL leaves the access mode be):
    // one call, not a read and a write, on the path of every song of a scan.
    (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_fd = fd;
    m_size = std::int64_t(st.st_size);
    m_mode = unsigned(st.st_mode);
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int RegularFile::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}
