#include "library/TagFile.h"

#include "library/SongText.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    const RegularFile file(nativePath, O_RDONLY);
    if (!file.isOpen() || file.size() < kTagSize)
        return false;
    QByteArray bytes(kTagSize, Qt::Uninitialized);
    if (!preadAll(file.fd(), bytes.data(), kTagSize, off_t(file.size() - kTagSize)))
        return false;
    out = std::move(bytes);
    return true;
}

void applyTag(CSongRecord& song, const Id3v1Tag& tag)
{
    song.SetTitle(tag.title);
    song.SetArtist(tag.artist);
    song.SetAlbum(tag.album);
    song.SetYear(tag.year);
    song.SetBpm(tag.bpm);
    song.SetGenre(tag.genre);
}

std::unique_ptr<CSongRecord> readSongFile(const QString& directory, const QString& fileName)
{
    auto song = std::make_unique<CSongRecord>();
    song->SetDirectory(directory);
    song->SetFileName(fileName);
    QByteArray tag;
    if (readTagBytes(pathBytes(directory + fileName), tag))
        applyTag(*song, parseId3v1(tag));
    return song;
}

void clearReadOnly(const QString& path)
{
    const QByteArray native = pathBytes(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || (st.st_mode & 0222) != 0)
        return;
    (void)::chmod(native.constData(), (st.st_mode & 07777) | S_IWUSR);
}

TagWriteResult writeTag(const QString& path, const TagEdit& edit)
{
    const RegularFile file(pathBytes(path), O_RDWR);
    if (!file.isOpen())
        return TagWriteResult::CannotOpen;
    const int fd = file.fd();

    const off_t size = off_t(file.size());
    QByteArray old;
    if (size >= kTagSize) {
        old.resize(kTagSize);
        if (!preadAll(fd, old.data(), kTagSize, size - kTagSize))
            return TagWriteResult::WriteFailed;
    }
    const bool inPlace = old.startsWith("TAG");
    const off_t at = inPlace ? size - kTagSize : size;
    const QByteArray tag = composeTag(inPlace ? QByteArrayView(old) : QByteArrayView(blankTag()), edit);

    if (!pwriteAll(fd, tag.constData(), kTagSize, at) || ::fsync(fd) != 0) {
        // Leave the file as it was: the old tag back, or the appended bytes cut off.
        if (inPlace)
            (void)pwriteAll(fd, old.constData(), kTagSize, at);
        else
            (void)::ftruncate(fd, size);
        return TagWriteResult::WriteFailed;
    }
    return TagWriteResult::Written;
}
