#include "library/AudioKept.h"

#include "audio/AudioSource.h"
#include "platform/RegularFile.h"

#include <QString>

#include <cstring>
#include <vector>


namespace {

// The file behind a descriptor by a name the decoders can open: the descriptor's own
// file, even when its name has changed or belongs to a temporary copy.
QString descriptorPath(int fd)
{
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

} // namespace

bool soundChunkIsWhole(int fd, std::int64_t size, SongFormat format)
{
    if (format != SongFormat::Wav && format != SongFormat::Aiff)
        return true;
    const bool aiff = format == SongFormat::Aiff;
    // "RIFF"/"FORM", the container's size and its type come first.
    for (std::int64_t at = 12; at + 8 <= size;) {
        unsigned char header[8];
        if (!preadAll(fd, reinterpret_cast<char*>(header), sizeof header, off_t(at)))
            return false;
        for (int i = 0; i < 4; ++i) {
            if (header[i] < 32 || header[i] > 126)
                return false;
        }
        const unsigned char* s = header + 4;
        const std::uint32_t chunkSize = aiff
            ? (std::uint32_t(s[0]) << 24) | (std::uint32_t(s[1]) << 16) | (std::uint32_t(s[2]) << 8) | s[3]
            : (std::uint32_t(s[3]) << 24) | (std::uint32_t(s[2]) << 16) | (std::uint32_t(s[1]) << 8) | s[0];
        at += 8 + std::int64_t(chunkSize);
        if (at > size)
            return false;
        if (std::memcmp(header, aiff ? "SSND" : "data", 4) == 0)
            return chunkSize != 0;
        if ((chunkSize & 1) != 0 && at < size) {
            unsigned char pad = 0;
            if (!preadAll(fd, reinterpret_cast<char*>(&pad), 1, off_t(at)) || pad != 0)
                return false;
            ++at;
        }
    }
    return false; // no sound at all
}

bool sameDecodedAudio(int before, int after, SongFormat format)
{
    const auto a = openAudioSource(descriptorPath(before), format);
    const auto b = openAudioSource(descriptorPath(after), format);
    if (!a || !b)
        return false;
    const AudioSource::Info& x = a->info();
    const AudioSource::Info& y = b->info();
    if (x.rate != y.rate || x.channels != y.channels || x.fileChannels != y.fileChannels
        || x.lengthFrames != y.lengthFrames)
        return false;
    constexpr std::int64_t kBlockFrames = 16384;
    std::vector<float> blockA(std::size_t(kBlockFrames) * x.channels);
    std::vector<float> blockB(blockA.size());
    for (;;) {
        const std::int64_t n = a->read(blockA.data(), kBlockFrames);
        if (b->read(blockB.data(), kBlockFrames) != n)
            return false;
        if (n == 0)
            return true;
        // Bits, not values: a NaN decoded twice is the same sample.
        if (std::memcmp(blockA.data(), blockB.data(), std::size_t(n) * x.channels * sizeof(float)) != 0)
            return false;
    }
}
