// MP4 audio (.m4a, .mp4): AAC and ALAC through FFmpeg's libavformat and libavcodec.
//
// The container is read through our own descriptor (never a blocking open), by the MP4
// demuxer alone: a ".m4a" holding anything else is not probed as another format.  Only
// the AAC and ALAC decoders are used.

#include "audio/AudioSourceBackends.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Frames decoded in front of a seek point and thrown away: AAC's transform overlaps one
// frame (1024 samples) with the next, so the first frame after a jump is not the song.
constexpr std::int64_t kSeekPreroll = 4096;
// Damaged packets in a row after which the rest of the file counts as lost.
constexpr int kMaxBadPackets = 64;

struct FileIo {
    int fd = -1;
    std::int64_t pos = 0;
    std::int64_t size = 0;

    static int read(void* opaque, std::uint8_t* buf, int bytes)
    {
        auto* io = static_cast<FileIo*>(opaque);
        ssize_t got;
        do
            got = ::pread(io->fd, buf, std::size_t(bytes), off_t(io->pos));
        while (got < 0 && errno == EINTR);
        if (got < 0)
            return AVERROR(EIO);
        if (got == 0)
            return AVERROR_EOF;
        io->pos += got;
        return int(got);
    }

    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        auto* io = static_cast<FileIo*>(opaque);
        if (whence & AVSEEK_SIZE)
            return io->size;
        whence &= ~AVSEEK_FORCE;
        const std::int64_t base = whence == SEEK_CUR ? io->pos : whence == SEEK_END ? io->size : 0;
        if ((whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) || base + offset < 0)
            return AVERROR(EINVAL);
        io->pos = base + offset;
        return io->pos;
    }
};

// One decoded frame's samples as interleaved floats, in its own channel count.
void frameToFloat(const AVFrame* frame, int channels, std::vector<float>& out)
{
    const int n = frame->nb_samples;
    out.resize(std::size_t(n) * std::size_t(channels));
    const auto format = AVSampleFormat(frame->format);
    const bool planar = av_sample_fmt_is_planar(format);
    const AVSampleFormat packed = av_get_packed_sample_fmt(format);
    for (int c = 0; c < channels; ++c) {
        const std::uint8_t* plane = planar ? frame->extended_data[c] : frame->extended_data[0];
        const int step = planar ? 1 : channels;
        const int first = planar ? 0 : c;
        for (int i = 0; i < n; ++i) {
            const int at = first + i * step;
            float v = 0;
            switch (packed) {
            case AV_SAMPLE_FMT_U8: v = (float(plane[at]) - 128.0f) / 128.0f; break;
            case AV_SAMPLE_FMT_S16: { std::int16_t s; std::memcpy(&s, plane + 2 * at, 2); v = float(s) / 32768.0f; break; }
            case AV_SAMPLE_FMT_S32: { std::int32_t s; std::memcpy(&s, plane + 4 * at, 4); v = float(double(s) / 2147483648.0); break; }
            case AV_SAMPLE_FMT_FLT: std::memcpy(&v, plane + 4 * at, 4); break;
            case AV_SAMPLE_FMT_DBL: { double d; std::memcpy(&d, plane + 8 * at, 8); v = float(d); break; }
            default: break;
            }
            out[std::size_t(i) * std::size_t(channels) + std::size_t(c)] = v;
        }
    }
}

class FfmpegSource final : public AudioSource {
public:
    ~FfmpegSource() override
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_codec);
        avformat_close_input(&m_format);
        if (m_io) {
            av_freep(&m_io->buffer);
            avio_context_free(&m_io);
        }
        if (m_file.fd >= 0)
            ::close(m_file.fd);
    }

    bool open(int fd)
    {
        static std::once_flag quiet;
        // Damaged files are expected; what FFmpeg would say about them goes nowhere.
        std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

        m_file.fd = fd;
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return false;
        m_file.size = st.st_size;
        constexpr int kIoBuffer = 64 * 1024;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
        if (!buffer)
            return false;
        m_io = avio_alloc_context(buffer, kIoBuffer, 0, &m_file, &FileIo::read, nullptr, &FileIo::seek);
        if (!m_io) {
            av_free(buffer);
            return false;
        }
        m_format = avformat_alloc_context();
        if (!m_format)
            return false;
        m_format->pb = m_io;
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
        const AVInputFormat* mp4 = av_find_input_format("mp4");
        if (!mp4 || avformat_open_input(&m_format, nullptr, mp4, nullptr) < 0)
            return false; // avformat_open_input frees the context on failure

        for (unsigned i = 0; i < m_format->nb_streams; ++i) {
            const AVCodecParameters* par = m_format->streams[i]->codecpar;
            if (par->codec_type == AVMEDIA_TYPE_AUDIO && (par->codec_id == AV_CODEC_ID_AAC || par->codec_id == AV_CODEC_ID_ALAC)) {
                m_streamIndex = int(i);
                break;
            }
        }
        if (m_streamIndex < 0)
            return false;
        AVStream* stream = m_format->streams[m_streamIndex];
        for (unsigned i = 0; i < m_format->nb_streams; ++i) {
            if (int(i) != m_streamIndex)
                m_format->streams[i]->discard = AVDISCARD_ALL;
        }
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        m_codec = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0)
            return false;
        m_codec->pkt_timebase = stream->time_base;
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        if (!m_frame || !m_packet || avcodec_open2(m_codec, codec, nullptr) < 0)
            return false;

        // The first frame tells the real rate and channels (HE-AAC doubles the rate the
        // container gives).  It stays pending: the song reads from its start.
        m_info.lengthFrames = 1; // not capped while the first frame is read
        if (!refill() || m_rate <= 0)
            return false;
        m_info.format = SongFormat::Mp4;
        m_info.rate = std::uint32_t(m_rate);
        m_info.fileChannels = std::uint16_t(m_fileChannels);
        m_info.channels = m_fileChannels == 1 ? 1 : 2;
        std::int64_t length = 0;
        if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
            length = av_rescale_q(stream->duration, stream->time_base, AVRational { 1, m_rate });
        else if (m_format->duration > 0)
            length = av_rescale_q(m_format->duration, AVRational { 1, AV_TIME_BASE }, AVRational { 1, m_rate });
        m_info.lengthFrames = length;
        if (length <= 0)
            return false;
        // The pending frame was converted before the channel count was known.
        convertPending();
        return true;
    }

    std::int64_t read(float* out, std::int64_t frames) override
    {
        const int channels = m_info.channels;
        std::int64_t done = 0;
        while (done < frames) {
            const std::int64_t left = m_info.lengthFrames - m_position;
            if (left <= 0)
                break;
            if (m_pendingOffset >= pendingFrames() && !refill())
                break;
            const std::int64_t n = std::min({ frames - done, pendingFrames() - m_pendingOffset, left });
            std::memcpy(out + done * channels, m_pending.data() + m_pendingOffset * channels,
                        std::size_t(n * channels) * sizeof(float));
            m_pendingOffset += n;
            m_position += n;
            done += n;
        }
        return done;
    }

    bool seek(std::int64_t frame) override
    {
        frame = std::clamp<std::int64_t>(frame, 0, m_info.lengthFrames);
        AVStream* stream = m_format->streams[m_streamIndex];
        // Not clamped at 0: an AAC file's first packet lies before 0 (the encoder's
        // delay), and a seek near the start must begin there to decode the first frame.
        const std::int64_t from = frame - kSeekPreroll;
        const std::int64_t ts = av_rescale_q(from, AVRational { 1, m_rate }, stream->time_base);
        if (av_seek_frame(m_format, m_streamIndex, ts, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        avcodec_flush_buffers(m_codec);
        m_ended = false;
        m_draining = false;
        m_pending.clear();
        m_pendingOffset = 0;
        m_needPts = true;
        m_skipTo = frame;
        m_position = frame;
        // Decode up to the frame itself now, so that a seek that lands late says so.
        if (!refill())
            return frame == m_info.lengthFrames;
        return m_landed;
    }

private:
    std::int64_t pendingFrames() const { return std::int64_t(m_pending.size()) / std::max<int>(1, m_info.channels); }

    // Decodes until at least one frame at or past the skip point is pending; false at
    // the end of the song.
    bool refill()
    {
        int badPackets = 0;
        while (!m_ended) {
            const int r = avcodec_receive_frame(m_codec, m_frame);
            if (r == 0) {
                const bool got = takeFrame();
                av_frame_unref(m_frame);
                if (got)
                    return true;
                continue;
            }
            if (r != AVERROR(EAGAIN) || m_draining) {
                m_ended = true;
                break;
            }
            const int rr = av_read_frame(m_format, m_packet);
            if (rr < 0) {
                avcodec_send_packet(m_codec, nullptr);
                m_draining = true;
                continue;
            }
            if (m_packet->stream_index == m_streamIndex) {
                const int sr = avcodec_send_packet(m_codec, m_packet);
                badPackets = (sr < 0 && sr != AVERROR(EAGAIN)) ? badPackets + 1 : 0;
                if (badPackets > kMaxBadPackets)
                    m_ended = true;
            }
            av_packet_unref(m_packet);
        }
        return false;
    }

    // Takes the decoded frame into the pending samples, less what lies before the skip
    // point; false when nothing of it is left.
    bool takeFrame()
    {
        const int channels = m_frame->ch_layout.nb_channels;
        if (channels < 1 || m_frame->nb_samples <= 0 || m_frame->sample_rate <= 0)
            return false;
        if (m_rate == 0) {
            m_rate = m_frame->sample_rate;
            m_fileChannels = channels;
        }
        std::int64_t start = m_nextSample;
        if (m_needPts) {
            m_needPts = false;
            const std::int64_t pts = m_frame->best_effort_timestamp;
            if (pts != AV_NOPTS_VALUE)
                start = av_rescale_q(pts, m_format->streams[m_streamIndex]->time_base, AVRational { 1, m_rate });
            // Landed past the point asked for: the samples in between are not to be had.
            m_landed = start <= m_skipTo;
        }
        m_nextSample = start + m_frame->nb_samples;
        const std::int64_t drop = std::clamp<std::int64_t>(m_skipTo - start, 0, m_frame->nb_samples);
        if (drop == m_frame->nb_samples)
            return false;
        frameToFloat(m_frame, channels, m_wide);
        m_frameChannels = channels;
        m_wide.erase(m_wide.begin(), m_wide.begin() + drop * channels);
        m_skipTo = 0;
        m_pendingOffset = 0;
        if (m_info.channels != 0)
            convertPending();
        return true;
    }

    // m_wide (m_frameChannels) into m_pending in the song's channel layout.
    void convertPending()
    {
        if (m_frameChannels == 0)
            return;
        const std::int64_t n = std::int64_t(m_wide.size()) / m_frameChannels;
        const int out = m_info.channels;
        m_pending.resize(std::size_t(n * out));
        if (m_frameChannels == out) {
            std::copy(m_wide.begin(), m_wide.end(), m_pending.begin());
        } else if (m_frameChannels == 1) {
            for (std::int64_t i = 0; i < n; ++i)
                m_pending[2 * i] = m_pending[2 * i + 1] = m_wide[std::size_t(i)];
        } else if (out == 1) {
            for (std::int64_t i = 0; i < n; ++i)
                m_pending[i] = 0.5f * (m_wide[i * m_frameChannels] + m_wide[i * m_frameChannels + 1]);
        } else {
            mixDownToStereo(m_wide.data(), m_frameChannels, ChannelOrder::Wave, n, m_pending.data());
        }
        m_frameChannels = 0;
    }

    FileIo m_file;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    int m_streamIndex = -1;
    int m_rate = 0;
    int m_fileChannels = 0;
    bool m_ended = false;
    bool m_draining = false;
    bool m_needPts = false;
    bool m_landed = true;
    std::int64_t m_skipTo = 0;     // song frame the next decoded samples start from
    std::int64_t m_nextSample = 0; // song frame of the next decoded frame's first sample
    std::int64_t m_position = 0;   // song frame of the next frame read
    std::vector<float> m_wide;     // the last decoded frame, own channels
    int m_frameChannels = 0;       // its channels; 0 once converted
    std::vector<float> m_pending;  // decoded, in the song's layout, not yet read
    std::int64_t m_pendingOffset = 0;
};

} // namespace

std::unique_ptr<AudioSource> openFfmpegSource(int fd)
{
    auto source = std::make_unique<FfmpegSource>();
    return source->open(fd) ? std::move(source) : nullptr;
}
