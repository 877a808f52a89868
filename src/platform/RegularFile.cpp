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

// Repeats a pread or pwrite that did part of the work, until size bytes moved, the end
// of the file or an error.  step(done, at) transfers from byte done of the buffer at file
// offset at.  The bytes moved, or -1 on an error.
template <typename Step>
std::int64_t transferUpTo(std::size_t size, off_t offset, Step step)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = step(done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return std::int64_t(done);
}

} // namespace

std::int64_t preadUpTo(int fd, char* data, std::size_t size, off_t offset)
{
    return transferUpTo(size, offset,
                        [&](std::size_t done, off_t at) { return ::pread(fd, data + done, size - done, at); });
}

bool preadAll(int fd, char* data, std::size_t size, off_t offset)
{
    return preadUpTo(fd, data, size, offset) == std::int64_t(size);
}

bool pwriteAll(int fd, const char* data, std::size_t size, off_t offset)
{
    return transferUpTo(size, offset,
                        [&](std::size_t done, off_t at) { return ::pwrite(fd, data + done, size - done, at); })
        == std::int64_t(size);
}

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
    // F_SETFL takes only the status flags (O_APPEND and the like), all of them given in
    // flags, so the file's status need not be asked for first.
    if ((flags & O_NONBLOCK) == 0)
        (void)::fcntl(fd, F_SETFL, flags);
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
