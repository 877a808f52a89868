#include "library/TagFile.h"

#include "library/Id3v2Tag.h"
#include "library/SongText.h"
#include "library/TagMerge.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes on every return path.
class Fd {
public:
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd;
};

// O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
// path is relative to the folder open as dirFd (AT_FDCWD: the working folder).
int openRegular(const QByteArray& path, int flags, struct stat& st, int dirFd = AT_FDCWD)
{
    int fd;
    do {
        fd = ::openat(dirFd, path.constData(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Repeats a pread or pwrite that did part of the work; false on an error or at the end
// of the file.  step(done, at) transfers from byte done of the buffer at file offset at.
template <typename Step>
bool transferAll(size_t size, off_t offset, Step step)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = step(done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool preadAll(int fd, char* data, size_t size, off_t offset)
{
    return transferAll(size, offset, [&](size_t done, off_t at) { return ::pread(fd, data + done, size - done, at); });
}

bool pwriteAll(int fd, const char* data, size_t size, off_t offset)
{
    return transferAll(size, offset, [&](size_t done, off_t at) { return ::pwrite(fd, data + done, size - done, at); });
}

} // namespace

bool readTagBytes(const QByteArray& nativePath, QByteArray& out)
{
    struct stat st {};
    Fd fd(openRegular(nativePath, O_RDONLY, st));
    if (!fd.ok() || st.st_size < kTagSize)
        return false;
    QByteArray bytes(kTagSize, Qt::Uninitialized);
    if (!preadAll(fd.get(), bytes.data(), kTagSize, st.st_size - kTagSize))
        return false;
    out = std::move(bytes);
    return true;
}

namespace {

std::unique_ptr<CSongRecord> readSong(const QString& directory, const QString& fileName, const QByteArray& path,
                                      int dirFd)
{
    auto song = std::make_unique<CSongRecord>();
    song->SetDirectory(directory);
    song->SetFileName(fileName);
    struct stat st {};
    Fd fd(openRegular(path, O_RDONLY, st, dirFd));
    if (!fd.ok())
        return song;
    // The scan opens every song.  Its first bytes show whether an ID3v2 tag is there
    // (only then is one parsed) and, in a file no longer than they are, also hold the
    // ID3v1 tag; a longer file takes a second small read for that.
    char head[kHeadBytes];
    const qsizetype headSize = std::min<qsizetype>(kHeadBytes, st.st_size);
    if (!preadAll(fd.get(), head, size_t(headSize), 0))
        return song;
    Id3v1Tag v1;
    if (st.st_size <= headSize) {
        if (headSize >= kTagSize)
            v1 = parseId3v1(QByteArrayView(head + headSize - kTagSize, kTagSize));
    } else {
        char tag[kTagSize];
        if (preadAll(fd.get(), tag, kTagSize, st.st_size - kTagSize))
            v1 = parseId3v1(QByteArrayView(tag, kTagSize));
    }
    Id3v2Fields v2;
    if (headSize >= 3 && head[0] == 'I' && head[1] == 'D' && head[2] == '3')
        v2 = readId3v2(fd.get(), QByteArrayView(head, headSize));
    applyTags(*song, v1, v2);
    return song;
}

} // namespace

std::unique_ptr<CSongRecord> readSongFile(const QString& directory, const QString& fileName)
{
    return readSong(directory, fileName, pathBytes(directory + fileName), AT_FDCWD);
}

std::unique_ptr<CSongRecord> readSongFileAt(int dirFd, const QByteArray& name, const QString& directory,
                                            const QString& fileName)
{
    return readSong(directory, fileName, name, dirFd);
}

void clearReadOnly(const QString& path)
{
    const QByteArray native = pathBytes(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || (st.st_mode & 0222) != 0)
        return;
    (void)::chmod(native.constData(), (st.st_mode & 07777) | S_IWUSR);
}

namespace {

// The file's target when path is a symbolic link (so the link stays a link); path
// itself otherwise.
QString linkTarget(const QByteArray& native)
{
    char* resolved = ::realpath(native.constData(), nullptr);
    if (!resolved)
        return pathFromBytes(native);
    const QString target = pathFromBytes(resolved);
    std::free(resolved);
    return target;
}

// The file rebuilt beside itself and renamed into place: the new ID3v2 tag, the bytes
// between the old tags exactly as they are, the ID3v1 tag.  Until the rename the file
// is untouched, so a failure at any point leaves it as it was.
TagWriteResult replaceWithTags(int fd, const struct stat& st, const QByteArray& native, qsizetype oldV2Size,
                               const TagEdit& edit)
{
    const off_t size = st.st_size;
    QByteArray oldV1;
    if (size - oldV2Size >= kTagSize) {
        oldV1.resize(kTagSize);
        if (!preadAll(fd, oldV1.data(), kTagSize, size - kTagSize))
            return TagWriteResult::WriteFailed;
    }
    const bool hasV1 = oldV1.startsWith("TAG");
    QByteArray oldV2(oldV2Size, Qt::Uninitialized);
    if (oldV2Size > 0 && !preadAll(fd, oldV2.data(), size_t(oldV2Size), 0))
        return TagWriteResult::WriteFailed;

    const QByteArray newV2 = renderId3v2(oldV2, edit);
    const QByteArray newV1 = composeTag(hasV1 ? QByteArrayView(oldV1) : QByteArrayView(blankTag()), edit);

    AtomicFileWriter out(linkTarget(native));
    out.setPermissions(st.st_mode);
    out.write(newV2);
    const off_t audioEnd = hasV1 ? size - kTagSize : size;
    QByteArray buffer(std::min<off_t>(audioEnd - oldV2Size, 1 << 20), Qt::Uninitialized);
    for (off_t at = oldV2Size; at < audioEnd;) {
        const size_t n = size_t(std::min<off_t>(audioEnd - at, buffer.size()));
        if (!preadAll(fd, buffer.data(), n, at) || !out.write(QByteArrayView(buffer.constData(), qsizetype(n))))
            return TagWriteResult::WriteFailed;
        at += off_t(n);
    }
    out.write(newV1);
    return out.commit() ? TagWriteResult::Written : TagWriteResult::WriteFailed;
}

} // namespace

TagWriteResult writeTag(const QString& path, const TagEdit& edit)
{
    struct stat st {};
    const QByteArray native = pathBytes(path);
    Fd fd(openRegular(native, O_RDWR, st));
    if (!fd.ok())
        return TagWriteResult::CannotOpen;

    const off_t size = st.st_size;
    // A file with an ID3v2 tag, or texts the ID3v1 tag cannot hold, gets both tags.
    char head[10];
    const qsizetype oldV2Size = size >= off_t(sizeof head) && preadAll(fd.get(), head, sizeof head, 0)
        ? std::min<qsizetype>(id3v2TagSize(QByteArrayView(head, sizeof head)), size)
        : 0;
    if (oldV2Size > 0 || editNeedsId3v2(edit))
        return replaceWithTags(fd.get(), st, native, oldV2Size, edit);

    QByteArray old;
    if (size >= kTagSize) {
        old.resize(kTagSize);
        if (!preadAll(fd.get(), old.data(), kTagSize, size - kTagSize))
            return TagWriteResult::WriteFailed;
    }
    const bool inPlace = old.startsWith("TAG");
    const off_t at = inPlace ? size - kTagSize : size;
    const QByteArray tag = composeTag(inPlace ? QByteArrayView(old) : QByteArrayView(blankTag()), edit);

    if (!pwriteAll(fd.get(), tag.constData(), kTagSize, at) || ::fsync(fd.get()) != 0) {
        // Leave the file as it was: the old tag back, or the appended bytes cut off.
        if (inPlace)
            (void)pwriteAll(fd.get(), old.constData(), kTagSize, at);
        else
            (void)::ftruncate(fd.get(), size);
        return TagWriteResult::WriteFailed;
    }
    return TagWriteResult::Written;
}
