#include "library/TagFile.h"

#include "audio/SongFormats.h"
#include "library/FormatTags.h"
#include "library/Id3v2Tag.h"
#include "library/SongText.h"
#include "library/TagMerge.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// format: the one the file's name gives (audio/SongFormats.h), MP3 taken for none.
std::unique_ptr<CSongRecord> readSong(const QString& directory, const QString& fileName, const QByteArray& path,
                                      int dirFd, std::optional<SongFormat> format)
{
    auto song = std::make_unique<CSongRecord>();
    song->SetDirectory(directory);
    song->SetFileName(fileName);
    // Only read, so O_NONBLOCK (meaningless for a regular file) may stay.
    const RegularFile file(dirFd, path, O_RDONLY | O_NONBLOCK);
    if (!file.isOpen())
        return song;
    const int fd = file.fd();
    if (format && *format != SongFormat::Mp3) {
        applyFormatTags(*song, readFormatTags(fd, *format));
        return song;
    }
    const off_t size = off_t(file.size());
    // The scan opens every song.  Its first bytes show whether an ID3v2 tag is there
    // (only then is one parsed) and, in a file no longer than they are, also hold the
    // ID3v1 tag; a longer file takes a second small read for that.
    char head[kHeadBytes];
    const qsizetype headSize = std::min<qsizetype>(kHeadBytes, size);
    if (!preadAll(fd, head, size_t(headSize), 0))
        return song;
    Id3v1Tag v1;
    if (size <= headSize) {
        if (headSize >= kTagSize)
            v1 = parseId3v1(QByteArrayView(head + headSize - kTagSize, kTagSize));
    } else {
        char tag[kTagSize];
        if (preadAll(fd, tag, kTagSize, size - kTagSize))
            v1 = parseId3v1(QByteArrayView(tag, kTagSize));
    }
    Id3v2Fields v2;
    if (headSize >= 3 && head[0] == 'I' && head[1] == 'D' && head[2] == '3')
        v2 = readId3v2(fd, QByteArrayView(head, headSize), v1.present ? size - kTagSize : size);
    applyTags(*song, v1, v2);
    return song;
}

} // namespace

std::unique_ptr<CSongRecord> readSongFile(const QString& directory, const QString& fileName)
{
    return readSong(directory, fileName, pathBytes(directory + fileName), AT_FDCWD, songFormatOfPath(fileName));
}

std::unique_ptr<CSongRecord> readSongFileAt(int dirFd, const QByteArray& name, const QString& directory,
                                            const QString& fileName)
{
    // By the name's bytes, as the scan found the song: no text made to look at four letters.
    return readSong(directory, fileName, name, dirFd, songFormatOfName(name.constData(), size_t(name.size())));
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
TagWriteResult replaceWithTags(const RegularFile& file, const QByteArray& native, qsizetype oldV2Size,
                               const TagEdit& edit)
{
    const int fd = file.fd();
    const off_t size = off_t(file.size());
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
    out.setPermissions(file.mode());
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
    const QByteArray native = pathBytes(path);
    const RegularFile file(native, O_RDWR);
    if (!file.isOpen())
        return TagWriteResult::CannotOpen;
    if (const auto format = songFormatOfPath(path); format && *format != SongFormat::Mp3)
        return writeFormatTags(file, linkTarget(native), *format, edit);
    const int fd = file.fd();

    const off_t size = off_t(file.size());
    QByteArray old;
    if (size >= kTagSize) {
        old.resize(kTagSize);
        if (!preadAll(fd, old.data(), kTagSize, size - kTagSize))
            return TagWriteResult::WriteFailed;
    }
    // A file with an ID3v2 tag, or texts the ID3v1 tag cannot hold, gets both tags.  Only
    // a well-formed tag that ends before the ID3v1 tag counts: with a damaged header
    // ("ID3" and a wrong version, flags or size) the file is rebuilt around all of its
    // bytes, which a size taken on trust would have thrown away as tag.
    const bool inPlace = old.startsWith("TAG");
    const off_t audioEnd = inPlace ? size - kTagSize : size;
    char head[kId3v2HeaderSize];
    const qsizetype oldV2Size = size >= off_t(sizeof head) && preadAll(fd, head, sizeof head, 0)
        ? id3v2TagSizeForSave(QByteArrayView(head, sizeof head), audioEnd)
        : 0;
    if (oldV2Size > 0 || editNeedsId3v2(edit))
        return replaceWithTags(file, native, oldV2Size, edit);

    const off_t at = audioEnd;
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
