/*
 * Opens a song with the decoder for its format and mixes larger channel layouts down to stereo.
 * The overload without a format picks one from the name and calls the other, which does the
 * opening: MP3 is decoded here from its path, while the other formats hand an open descriptor to a
 * factory. An Ogg file is tried as Vorbis first and may then go on to libsndfile. mixDownToStereo
 * takes a gain per channel and side from the roles in roleOf's tables, then applies them to every
 * frame.
 */
#include "audio/AudioSource.h"

#include "audio/AudioSourceBackends.h"
#include "audio/Mpg123Stream.h"
#include "audio/SongAnalyzer.h"
#include "platform/FileNames.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// An MP3 through the same libmpg123 set-up as the channels' CMp3Decoder: 16-bit samples,
// gapless, the exact length.
class Mpg123Source final : public AudioSource {
public:
    // A stream that opens but reports no samples is refused too, so a source that opened has a
    // positive length.
    bool open(const QString& path)
    {
        const auto analysis = analyzeSong(path);
        if (!m_stream.valid() || !m_stream.open(path, !(analysis && analysis->fromInfoHeader)))
            return false;
        const Mpg123Stream::Info& info = m_stream.info();
        m_info.format = SongFormat::Mp3;
        m_info.rate = info.rate;
        m_info.channels = info.channels;
        m_info.fileChannels = info.channels;
        m_info.lengthFrames = info.lengthSamples;
        return info.lengthSamples > 0;
    }

    // Decodes in chunks of 4096 frames, which m_samples can hold for up to two channels: a request
    // for 10000 frames goes as 4096, 4096 and 1808. A chunk that comes back short ends the loop,
    // and the frames got so far are returned.
    std::int64_t read(float* out, std::int64_t frames) override
    {
        const std::size_t channels = m_info.channels;
        std::int64_t done = 0;
        while (done < frames) {
            const std::size_t want = std::size_t(std::min<std::int64_t>(frames - done, kChunkFrames));
            const std::size_t got = m_stream.read(reinterpret_cast<unsigned char*>(m_samples.data()),
                                                  want * channels * sizeof(std::int16_t))
                / (channels * sizeof(std::int16_t));
            for (std::size_t i = 0; i < got * channels; ++i)
                out[std::size_t(done) * channels + i] = float(m_samples[i]) / 32768.0f;
            done += std::int64_t(got);
            if (got < want)
                break;
        }
        return done;
    }

    bool seek(std::int64_t frame) override
    {
        return m_stream.seek(std::clamp<std::int64_t>(frame, 0, m_info.lengthFrames));
    }

private:
    static constexpr std::size_t kChunkFrames = 4096;
    Mpg123Stream m_stream;
    std::vector<std::int16_t> m_samples = std::vector<std::int16_t>(kChunkFrames * 2);
};

// Left is 0, so unlisted slots of the role tables read as Left; roleOf therefore needs channel to
// be below channels.
enum Role { Left, Right, Centre, Lfe, LeftSurround, RightSurround, BackCentre, Other };

// Where each channel sits, by the order the format stores them.
Role roleOf(int channel, int channels, ChannelOrder order)
{
    // The same index means different things in the two orders: in a six-channel file channel 1 is
    // the centre here but the right side in the Wave table, and the low-frequency channel is 5
    // here but 3 there.
    if (order == ChannelOrder::Vorbis) {
        // Vorbis and Opus (mapping family 1).
        static constexpr std::array<std::array<Role, 8>, 9> kVorbis { {
            {},
            { Centre },
            { Left, Right },
            { Left, Centre, Right },
            { Left, Right, LeftSurround, RightSurround },
            { Left, Centre, Right, LeftSurround, RightSurround },
            { Left, Centre, Right, LeftSurround, RightSurround, Lfe },
            { Left, Centre, Right, LeftSurround, RightSurround, BackCentre, Lfe },
            { Left, Centre, Right, LeftSurround, RightSurround, LeftSurround, RightSurround, Lfe },
        } };
        return channels <= 8 ? kVorbis[std::size_t(channels)][std::size_t(channel)] : Other;
    }
    // WAVE's default masks, which FLAC, AIFF and FFmpeg's native layouts share.
    static constexpr std::array<std::array<Role, 8>, 9> kWave { {
        {},
        { Centre },
        { Left, Right },
        { Left, Right, Centre },
        { Left, Right, LeftSurround, RightSurround },
        { Left, Right, Centre, LeftSurround, RightSurround },
        { Left, Right, Centre, Lfe, LeftSurround, RightSurround },
        { Left, Right, Centre, Lfe, BackCentre, LeftSurround, RightSurround },
        { Left, Right, Centre, Lfe, LeftSurround, RightSurround, LeftSurround, RightSurround },
    } };
    return channels <= 8 ? kWave[std::size_t(channels)][std::size_t(channel)] : Other;
}

// Whether the file's first Ogg page begins a Vorbis stream: the page header, its segment
// table, then the identification packet "\x01vorbis".
bool startsWithVorbisHeader(int fd)
{
    // Room for the largest case: 27 fixed bytes, a segment table of up to 255 bytes and the 7
    // bytes compared. pread starts at offset 0 wherever the descriptor stands, which matters
    // because the duplicate given to the Vorbis source shares its position.
    unsigned char page[27 + 255 + 7];
    const ssize_t got = ::pread(fd, page, sizeof page, 0);
    if (got < 27 || std::memcmp(page, "OggS", 4) != 0)
        return false;
    // Byte 26 counts the entries of the segment table; with one entry the packet starts at byte
    // 28.
    const std::size_t packet = 27 + std::size_t(page[26]);
    return std::size_t(got) >= packet + 7 && std::memcmp(page + packet, "\x01vorbis", 7) == 0;
}

} // namespace

void mixDownToStereo(const float* in, int fileChannels, ChannelOrder order, std::int64_t n, float* out)
{
    constexpr float kMinus3dB = 0.70710678f;
    float gains[2][64] = {};
    // Channels past the 64th are left out of the mix, but frames are still stepped by the full
    // fileChannels.
    const int channels = std::min(fileChannels, 64);
    float sumLeft = 0;
    float sumRight = 0;
    for (int c = 0; c < channels; ++c) {
        float l = 0;
        float r = 0;
        switch (roleOf(c, fileChannels, order)) {
        case Left: l = 1; break;
        case Right: r = 1; break;
        case Centre: l = r = kMinus3dB; break;
        case Lfe: break;
        case LeftSurround: l = kMinus3dB; break;
        case RightSurround: r = kMinus3dB; break;
        case BackCentre: l = r = 0.5f; break;
        case Other: l = r = 0.5f; break;
        }
        gains[0][c] = l;
        gains[1][c] = r;
        // In a six-channel file each side sums to 1 + 0.707 + 0.707 = 2.414, so the scale becomes
        // about 0.414. A sum below 1 gives a scale of 1, so nothing is made louder, and one scale
        // for both sides keeps their balance.
        sumLeft += l;
        sumRight += r;
    }
    // Every channel at full scale at once must not clip.
    const float scale = 1.0f / std::max({ sumLeft, sumRight, 1.0f });
    for (std::int64_t i = 0; i < n; ++i) {
        const float* frame = in + i * fileChannels;
        float l = 0;
        float r = 0;
        for (int c = 0; c < channels; ++c) {
            l += frame[c] * gains[0][c];
            r += frame[c] * gains[1][c];
        }
        out[2 * i] = l * scale;
        out[2 * i + 1] = r * scale;
    }
}

std::unique_ptr<AudioSource> openAudioSource(const QString& path, SongFormat format)
{
    if (format == SongFormat::Mp3) {
        auto source = std::make_unique<Mpg123Source>();
        return source->open(path) ? std::move(source) : nullptr;
    }
    // Never a blocking open: the play list may name a FIFO.
    RegularFile file(encodeFileName(path), O_RDONLY);
    if (!file.isOpen())
        return nullptr;
    if (format == SongFormat::Mp4)
        return openFfmpegSource(file.release());
    if (format == SongFormat::OggVorbis) {
        // The duplicate lets the Vorbis source own a descriptor while file keeps its own for the
        // header check and for libsndfile.
        auto vorbis = openVorbisSource(::fcntl(file.fd(), F_DUPFD_CLOEXEC, 0));
        // An ".ogg" may hold Opus or FLAC instead, which libsndfile reads.  A Vorbis
        // stream libvorbisfile refused is damaged: it is not given to libsndfile, whose
        // Vorbis reader loses memory on such files.
        if (vorbis || startsWithVorbisHeader(file.fd()))
            return vorbis;
    }
    return openSndfileSource(file.release(), format);
}

std::unique_ptr<AudioSource> openAudioSource(const QString& path, QString* why)
{
    std::unique_ptr<AudioSource> source = openAudioSource(path, songFormatOfPath(path).value_or(SongFormat::Mp3));
    // On success why is left untouched.
    if (!source && why)
        *why = unplayableSongMessage(path);
    return source;
}
