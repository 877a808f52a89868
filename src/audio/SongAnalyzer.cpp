#include "audio/SongAnalyzer.h"

#include "audio/AudioSource.h"
#include "audio/Mp3Frames.h"
#include "audio/Mpg123Stream.h"
#include "platform/FileNames.h"
#include "platform/RegularFile.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <span>
#include <sys/stat.h>

namespace {

constexpr qint64 kWindowBytes = 32 * 1024;
// Consecutive frames of one stream that prove a sync word is a frame and not chance.
constexpr int kProofFrames = 4;

// Reads the device through one reused window, so a walk costs one read per window.
class ByteWindow {
public:
    ByteWindow(QIODevice& device, qint64 size)
        : m_device(device)
        , m_size(size)
    {
        m_buffer.resize(kWindowBytes);
    }

    // n bytes (at most a window) at pos, or an empty span when they cannot be read.
    std::span<const unsigned char> at(qint64 pos, qint64 n)
    {
        if (pos < 0 || n > kWindowBytes || pos + n > m_size)
            return {};
        if (m_base < 0 || pos < m_base || pos + n > m_base + m_valid) {
            m_base = -1;
            if (!m_device.seek(pos))
                return {};
            const qint64 got = m_device.read(m_buffer.data(), std::min(kWindowBytes, m_size - pos));
            if (got < n)
                return {};
            m_base = pos;
            m_valid = got;
        }
        return { reinterpret_cast<const unsigned char*>(m_buffer.constData()) + (pos - m_base), std::size_t(n) };
    }

private:
    QIODevice& m_device;
    qint64 m_size;
    QByteArray m_buffer;
    qint64 m_base = -1;
    qint64 m_valid = 0;
};

bool startsWith(std::span<const unsigned char> bytes, const char* text)
{
    const std::size_t n = std::strlen(text);
    return bytes.size() >= n && std::memcmp(bytes.data(), text, n) == 0;
}

std::uint32_t le32(const unsigned char* p)
{
    return p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Where the audio ends: before an ID3v1 tag and an APE tag at the end of the file.
qint64 audioEnd(ByteWindow& window, qint64 size)
{
    qint64 end = size;
    if (startsWith(window.at(end - 128, 3), "TAG"))
        end -= 128;
    const auto ape = window.at(end - 32, 32);
    if (startsWith(ape, "APETAGEX")) {
        const bool hasHeader = (le32(ape.data() + 20) & 0x80000000u) != 0;
        end -= qint64(le32(ape.data() + 12)) + (hasHeader ? 32 : 0);
    }
    return std::max<qint64>(end, 0);
}

std::optional<Mp3FrameHeader> headerAt(ByteWindow& window, qint64 pos)
{
    const auto bytes = window.at(pos, 4);
    if (bytes.empty())
        return std::nullopt;
    return parseMp3FrameHeader(bytes);
}

// Whether the frame at pos starts a run of frames of its stream: kProofFrames of them,
// or fewer that end exactly at the end of the audio (or, after the first, run past it).
bool provesStream(ByteWindow& window, qint64 pos, const Mp3FrameHeader& first, qint64 end)
{
    qint64 next = pos + first.frameBytes;
    for (int i = 1; i < kProofFrames; ++i) {
        if (next >= end)
            return next == end || i > 1;
        const auto h = headerAt(window, next);
        if (!h || !h->sameStream(first))
            return false;
        next += h->frameBytes;
    }
    return true;
}

struct FoundFrame {
    qint64 pos = 0;
    Mp3FrameHeader header;
};

// The first proven frame within kMp3ResyncLimit bytes from `from`; of `stream` if given.
std::optional<FoundFrame> findFrame(ByteWindow& window, qint64 from, qint64 end, const Mp3FrameHeader* stream)
{
    const qint64 last = std::min(end - 4, from + kMp3ResyncLimit);
    for (qint64 pos = from; pos <= last; ++pos) {
        const auto h = headerAt(window, pos);
        if (h && (!stream || h->sameStream(*stream)) && provesStream(window, pos, *h, end))
            return FoundFrame { pos, *h };
    }
    return std::nullopt;
}

// Whole audio frames from pos to the end, skipping damaged stretches the decoder would
// skip too; a frame cut off by the end of the file does not count.
std::uint64_t countFrames(ByteWindow& window, qint64 pos, qint64 end, const Mp3FrameHeader& stream)
{
    std::uint64_t frames = 0;
    for (;;) {
        auto h = headerAt(window, pos);
        if (!h || !h->sameStream(stream)) {
            const auto found = findFrame(window, pos + 1, end, &stream);
            if (!found)
                break;
            pos = found->pos;
            h = found->header;
        }
        if (pos + h->frameBytes > end)
            break;
        ++frames;
        pos += h->frameBytes;
    }
    return frames;
}

// Whether the audio from the tag frame at `tagPos` to `end` can hold what the tag counts:
// its byte count, and its frames even if every one were of the smallest size.
bool tagFitsAudio(const Mp3StreamTag& tag, const Mp3FrameHeader& stream, qint64 tagPos, qint64 end)
{
    if (tag.bytes && end - tagPos < qint64(*tag.bytes))
        return false;
    const qint64 afterTag = end - tagPos - qint64(stream.frameBytes);
    return !tag.frames || std::uint64_t(*tag.frames) * smallestFrameBytes(stream) <= std::uint64_t(std::max<qint64>(afterTag, 0));
}

} // namespace

std::optional<SongAnalysis> analyzeSong(QIODevice& device)
{
    if (!device.isOpen() || device.isSequential())
        return std::nullopt;
    const qint64 size = device.size();
    ByteWindow window(device, size);
    const qint64 end = audioEnd(window, size);

    qint64 start = 0;
    while (const std::uint32_t tagSize = id3v2TagSize(window.at(start, 10)))
        start += tagSize;

    const auto first = findFrame(window, start, end, nullptr);
    if (!first)
        return std::nullopt;
    const Mp3FrameHeader& stream = first->header;

    std::optional<Mp3StreamTag> tag;
    const auto firstFrame = window.at(first->pos, std::min<qint64>(stream.frameBytes, end - first->pos));
    if (!firstFrame.empty())
        tag = parseMp3StreamTag(stream, firstFrame);

    std::uint64_t frames = 0;
    const bool tagCountsAll = tag && tag->frames && *tag->frames > 0 && tagFitsAudio(*tag, stream, first->pos, end);
    if (tagCountsAll) {
        frames = *tag->frames;
    } else {
        // No header, a file shorter than its header says (cut off), or a header that
        // claims more than the file can hold: count the frames.
        const qint64 audioStart = tag ? first->pos + stream.frameBytes : first->pos;
        frames = countFrames(window, audioStart, end, stream);
    }
    if (frames == 0)
        return std::nullopt;

    std::uint64_t samples = frames * stream.samplesPerFrame;
    // The encoder's delay and padding are cut only from a whole stream: the decoder
    // ignores them in a file cut short, and so does the length.
    if (tag && tag->frames && frames == *tag->frames)
        samples -= std::min<std::uint64_t>(samples, std::uint64_t(tag->encoderDelay) + tag->encoderPadding);
    return SongAnalysis { static_cast<std::uint32_t>(samples * 1000 / stream.sampleRate), tagCountsAll && !tag->vbri };
}

namespace {

// The song at path as a device, when it is a regular file; never a blocking open.
bool openSong(RegularFile& regular, QFile& file)
{
    if (!regular.isOpen() || !file.open(regular.fd(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return false;
    regular.release();
    return true;
}

} // namespace

std::optional<SongAnalysis> analyzeSong(const QString& path)
{
    // By the file system's bytes: a library name that is not valid UTF-8 opens too.
    RegularFile regular(encodeFileName(path), O_RDONLY);
    QFile file;
    return openSong(regular, file) ? analyzeSong(file) : std::nullopt;
}

namespace {

struct FaultFound {
    SongFileFault fault = SongFileFault::None;
    int error = 0; // errno, for Unreadable
};

SongFileFault notRegularFault(unsigned type)
{
    switch (type) {
    case S_IFDIR:
        return SongFileFault::Folder;
    case S_IFIFO:
        return SongFileFault::Pipe;
    case S_IFCHR:
    case S_IFBLK:
        return SongFileFault::Device;
    case S_IFSOCK:
        return SongFileFault::Socket;
    default:
        return SongFileFault::Unreadable;
    }
}

FaultFound findFault(const QString& path)
{
    RegularFile regular(encodeFileName(path), O_RDONLY);
    switch (regular.fault()) {
    case RegularFile::Fault::None:
        break;
    case RegularFile::Fault::Missing:
        return { SongFileFault::Missing };
    case RegularFile::Fault::NoAccess:
        return { SongFileFault::NoAccess };
    case RegularFile::Fault::NotRegular:
        return { notRegularFault(regular.type()), regular.error() };
    case RegularFile::Fault::LinkLoop:
        return { SongFileFault::LinkLoop };
    case RegularFile::Fault::NameTooLong:
        return { SongFileFault::NameTooLong };
    case RegularFile::Fault::Other:
        return { SongFileFault::Unreadable, regular.error() };
    }
    if (regular.size() == 0)
        return { SongFileFault::Empty };
    if (const auto format = songFormatOfPath(path); format && *format != SongFormat::Mp3)
        return { openAudioSource(path, *format) ? SongFileFault::None : SongFileFault::NotMp3 };
    QFile file;
    return { openSong(regular, file) && analyzeSong(file) ? SongFileFault::None : SongFileFault::NotMp3 };
}

// "an MP3", "a FLAC": the format the file's name promises (MP3 when it names none).
QString notItsFormat(const QString& path)
{
    return songFormatWithArticle(songFormatOfPath(path).value_or(SongFormat::Mp3));
}

// The words for the faults whose message names them after the path; empty for the
// others, which have messages of their own.
QString faultWords(const FaultFound& found)
{
    switch (found.fault) {
    case SongFileFault::Folder:
        return QStringLiteral("it is a folder, not a song file");
    case SongFileFault::Pipe:
        return QStringLiteral("it is a named pipe (FIFO), not a song file");
    case SongFileFault::Device:
        return QStringLiteral("it is a device, not a song file");
    case SongFileFault::Socket:
        return QStringLiteral("it is a socket, not a song file");
    case SongFileFault::LinkLoop:
        return QStringLiteral("its symbolic links lead round in a circle");
    case SongFileFault::NameTooLong:
        return QStringLiteral("the path is longer than the system allows");
    case SongFileFault::Unreadable:
        if (found.error == 0)
            return QStringLiteral("the system cannot open it");
        return QStringLiteral("the system says \"%1\"").arg(QString::fromLocal8Bit(std::strerror(found.error)));
    case SongFileFault::None:
    case SongFileFault::Missing:
    case SongFileFault::Empty:
    case SongFileFault::NoAccess:
    case SongFileFault::NotMp3:
        break;
    }
    return {};
}

} // namespace

SongFileFault songFileFault(const QString& path)
{
    return findFault(path).fault;
}

QString songNotFoundMessage(const QString& song)
{
    return song
        + QStringLiteral(" could not be found.This is probably\nthe result of mp3's being renamed, moved, or removed. "
                         "Please click\n the refresh button to make sure your mp3 database is up to date.");
}

QString unplayableSongMessage(const QString& path)
{
    const FaultFound found = findFault(path);
    switch (found.fault) {
    case SongFileFault::Missing:
        return songNotFoundMessage(path);
    case SongFileFault::Empty:
        return path + QStringLiteral(" is empty.");
    case SongFileFault::NoAccess:
        return path + QStringLiteral(" could not be read: you have no permission to read it.");
    case SongFileFault::NotMp3:
    case SongFileFault::None:
        return path + QStringLiteral(" is not %1 file.").arg(notItsFormat(path));
    default:
        return path + QStringLiteral(" cannot be played: ") + faultWords(found) + QLatin1Char('.');
    }
}

QString songFileFaultReason(const QString& path)
{
    const FaultFound found = findFault(path);
    switch (found.fault) {
    case SongFileFault::Missing:
        return QStringLiteral("not found");
    case SongFileFault::Empty:
        return QStringLiteral("the file is empty");
    case SongFileFault::NoAccess:
        return QStringLiteral("no permission to read it");
    case SongFileFault::NotMp3:
    case SongFileFault::None:
        return QStringLiteral("not %1 file").arg(notItsFormat(path));
    default:
        return faultWords(found);
    }
}

std::optional<std::uint32_t> analyzeSongLength(const QString& path)
{
    // Other formats keep their length in a header or the container: opening is enough.
    if (const auto format = songFormatOfPath(path); format && *format != SongFormat::Mp3) {
        const auto source = openAudioSource(path, *format);
        return source ? std::optional(source->info().lengthMs()) : std::nullopt;
    }
    const auto analysis = analyzeSong(path);
    return analysis ? std::optional(analysis->lengthMs) : std::nullopt;
}

QString songLengthText(std::uint32_t ms)
{
    const std::uint32_t seconds = ms / 1000;
    const std::uint32_t minutes = seconds / 60;
    return QString::asprintf("%02u:%02u", minutes, seconds - 60 * minutes);
}
