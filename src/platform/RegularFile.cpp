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
    default:
        return RegularFile::Fault::Other;
    }
}

} // namespace

RegularFile::RegularFile(const QByteArray& nativePath, int flags)
{
    int fd;
    do {
        fd = ::open(nativePath.constData(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_fault = faultOf(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        m_fault = Fault::Other;
        ::close(fd);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        m_fault = Fault::NotRegular;
        ::close(fd);
        return;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status != -1)
        (void)::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    m_fd = fd;
    m_size = std::int64_t(st.st_size);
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
