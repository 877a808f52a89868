// WAV, AIFF, FLAC, Ogg Vorbis and Opus through libsndfile.

#include "audio/AudioSourceBackends.h"

#include <sndfile.h>

#include <algorithm>
#include <vector>

#include <unistd.h>

namespace {

// The container families each extension may hold: a ".wav" that is really an MP3 or a
// FLAC is not decoded as one.
bool familyMatches(SongFormat format, int sfFormat)
{
    const int major = sfFormat & SF_FORMAT_TYPEMASK;
    switch (format) {
    case SongFormat::Wav:
        return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64 || major == SF_FORMAT_W64;
    case SongFormat::Aiff:
        return major == SF_FORMAT_AIFF;
    case SongFormat::Flac:
        return major == SF_FORMAT_FLAC;
    case SongFormat::OggVorbis:
    case SongFormat::Opus:
        return major == SF_FORMAT_OGG;
    case SongFormat::Mp3:
    case SongFormat::Mp4:
        break;
    }
    return false;
}

class SndfileSource final : public AudioSource {
public:
    ~SndfileSource() override
    {
        if (m_file)
            sf_close(m_file);
        ::close(m_fd);
    }

    bool open(int fd, SongFormat format)
    {
        // The descriptor stays ours: libsndfile would close it on some failures only.
        m_fd = fd;
        SF_INFO info {};
        m_file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
        if (!m_file)
            return false;
        if (!familyMatches(format, info.format) || info.channels < 1 || info.samplerate <= 0 || info.frames <= 0
            || info.frames == SF_COUNT_MAX)
            return false;
        m_info.format = format;
        m_info.rate = std::uint32_t(info.samplerate);
        m_info.fileChannels = std::uint16_t(std::min(info.channels, 0xFFFF));
        m_info.channels = info.channels == 1 ? 1 : 2;
        m_info.lengthFrames = info.frames;
        m_order = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG ? ChannelOrder::Vorbis : ChannelOrder::Wave;
        // Float files come as they are, integer ones scaled to -1..1 (libsndfile's default).
        return true;
    }

    std::int64_t read(float* out, std::int64_t frames) override
    {
        // Never past the length the header gave, whatever a damaged file holds.
        frames = std::clamp<std::int64_t>(m_info.lengthFrames - m_position, 0, frames);
        const std::int64_t got = readFrames(out, frames);
        m_position += got;
        return got;
    }

    bool seek(std::int64_t frame) override
    {
        frame = std::clamp<std::int64_t>(frame, 0, m_info.lengthFrames);
        const bool ok = sf_seek(m_file, frame, SEEK_SET) == frame;
        m_position = ok ? frame : m_info.lengthFrames; // nothing more to read where it is not known
        return ok;
    }

private:
    std::int64_t readFrames(float* out, std::int64_t frames)
    {
        if (m_info.fileChannels <= 2)
            return std::max<sf_count_t>(0, sf_readf_float(m_file, out, frames));
        // More channels than two: through a scratch area, mixed down a piece at a time.
        const std::int64_t chunk = 1024;
        m_wide.resize(std::size_t(chunk) * m_info.fileChannels);
        std::int64_t done = 0;
        while (done < frames) {
            const std::int64_t want = std::min(chunk, frames - done);
            const sf_count_t got = std::max<sf_count_t>(0, sf_readf_float(m_file, m_wide.data(), want));
            mixDownToStereo(m_wide.data(), m_info.fileChannels, m_order, got, out + done * 2);
            done += got;
            if (got < want)
                break;
        }
        return done;
    }

    int m_fd = -1;
    std::int64_t m_position = 0; // frame the next read starts at
    SNDFILE* m_file = nullptr;
    ChannelOrder m_order = ChannelOrder::Wave;
    std::vector<float> m_wide;
};

} // namespace

std::unique_ptr<AudioSource> openSndfileSource(int fd, SongFormat format)
{
    auto source = std::make_unique<SndfileSource>();
    return source->open(fd, format) ? std::move(source) : nullptr;
}
