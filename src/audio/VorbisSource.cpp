// Ogg Vorbis through libvorbisfile.  libsndfile decodes Vorbis too, but its seek can land
// a Vorbis block (a few milliseconds) away from the frame asked for; ov_pcm_seek lands
// on the frame, which a cue point needs.

#include "audio/AudioSourceBackends.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file as libvorbisfile reads it: pread at our own position, never a blocking open.
struct FdReader {
    int fd = -1;
    std::int64_t pos = 0;
    std::int64_t size = 0;

    static size_t read(void* dest, size_t size, size_t count, void* source)
    {
        auto* r = static_cast<FdReader*>(source);
        const std::int64_t want = std::int64_t(size * count);
        ssize_t got;
        do
            got = ::pread(r->fd, dest, size_t(std::max<std::int64_t>(0, want)), off_t(r->pos));
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            // A return of 0 also means end of file; libvorbisfile tells a read error from it by a
            // nonzero errno.
            errno = EIO;
            return 0;
        }
        r->pos += got;
        // As with fread, the result counts items and not bytes; the test avoids a division by
        // zero.
        return size ? size_t(got) / size : 0;
    }

    // With a size of 1000, offset -100 from SEEK_END gives position 900. A target before the start
    // is refused, one past the end is accepted and the next read finds no data.
    static int seek(void* source, ogg_int64_t offset, int whence)
    {
        auto* r = static_cast<FdReader*>(source);
        const std::int64_t base = whence == SEEK_CUR ? r->pos : whence == SEEK_END ? r->size : 0;
        if ((whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) || base + offset < 0)
            return -1;
        r->pos = base + offset;
        return 0;
    }

    // After a seek to the end this gives the file's size, which is how libvorbisfile learns the
    // length.
    static long tell(void* source) { return long(static_cast<FdReader*>(source)->pos); }
};

class VorbisSource final : public AudioSource {
public:
    // ov_clear comes first, while the reader it was opened on is still whole. The close callback
    // is null, so the descriptor is closed here, once, whether or not open() succeeded.
    ~VorbisSource() override
    {
        if (m_open)
            ov_clear(&m_file);
        if (m_reader.fd >= 0)
            ::close(m_reader.fd);
    }

    bool open(int fd)
    {
        m_reader.fd = fd;
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return false;
        m_reader.size = st.st_size;
        // The library keeps the address of m_reader, so this object must not be moved once opened.
        const ov_callbacks callbacks { &FdReader::read, &FdReader::seek, nullptr, &FdReader::tell };
        if (ov_open_callbacks(&m_reader, &m_file, nullptr, 0, callbacks) != 0)
            return false;
        m_open = true;
        const vorbis_info* info = ov_info(&m_file, -1);
        const ogg_int64_t total = ov_pcm_total(&m_file, -1);
        if (!info || info->channels < 1 || info->rate <= 0 || total <= 0 || ov_seekable(&m_file) == 0)
            return false;
        m_info.format = SongFormat::OggVorbis;
        m_info.rate = std::uint32_t(info->rate);
        m_info.fileChannels = std::uint16_t(info->channels);
        // More than two channels come out as stereo; fileChannels keeps the real count, which
        // read() needs to unpack the decoder's output.
        m_info.channels = info->channels == 1 ? 1 : 2;
        m_info.lengthFrames = total;
        m_wide.resize(std::size_t(kChunk) * std::size_t(info->channels));
        return true;
    }

    std::int64_t read(float* out, std::int64_t frames) override
    {
        const int channels = m_info.fileChannels;
        std::int64_t done = 0;
        // One call often yields fewer frames than asked for, so the loop goes on until the request
        // is met or the stream ends.
        while (done < frames) {
            float** pcm = nullptr;
            int link = 0;
            const long got = ov_read_float(&m_file, &pcm, int(std::min<std::int64_t>(kChunk, frames - done)), &link);
            if (got == OV_HOLE)
                continue; // a gap in the stream: the decoder goes on after it
            if (got <= 0)
                break;
            // A chained file whose next part has other channels ends here.
            const vorbis_info* info = ov_info(&m_file, link);
            if (!info || info->channels != channels)
                break;
            // Steps by output channels, not file channels: after 1000 frames of a six-channel file
            // the next sample goes to out + 2000.
            float* dest = out + done * m_info.channels;
            if (channels <= 2) {
                for (long i = 0; i < got; ++i)
                    for (int c = 0; c < channels; ++c)
                        dest[i * channels + c] = pcm[c][i];
            } else {
                for (long i = 0; i < got; ++i)
                    for (int c = 0; c < channels; ++c)
                        m_wide[std::size_t(i * channels + c)] = pcm[c][i];
                // Vorbis has its own channel order, with the centre second in a three-channel
                // file, so the mix must be told which one applies.
                mixDownToStereo(m_wide.data(), channels, ChannelOrder::Vorbis, got, dest);
            }
            done += got;
        }
        return done;
    }

    bool seek(std::int64_t frame) override
    {
        // The frame just past the last is allowed; a read from there returns 0.
        return ov_pcm_seek(&m_file, std::clamp<std::int64_t>(frame, 0, m_info.lengthFrames)) == 0;
    }

private:
    static constexpr int kChunk = 4096;
    FdReader m_reader;
    OggVorbis_File m_file {};
    bool m_open = false;
    std::vector<float> m_wide;
};

} // namespace

// Takes over fd even on failure: the destructor of the rejected source closes it, so the caller
// must not use or close it afterwards.
std::unique_ptr<AudioSource> openVorbisSource(int fd)
{
    auto source = std::make_unique<VorbisSource>();
    return source->open(fd) ? std::move(source) : nullptr;
}
