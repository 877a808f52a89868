// Ogg Vorbis through libvorbisenc and libogg, at an average bit rate.
//
// A song change ends the logical stream and starts a new one (a chained Ogg file) whose
// comments carry the new TITLE and ARTIST: a listener's player and the Icecast server
// read the title from there.

#include "audio/PcmEncoder.h"

#include <QIODevice>

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <random>

namespace {

constexpr PcmFrames kChunkFrames = 4096;
// A page goes out at least this often, in ms of audio.  libogg fills pages of about
// 4 kB, which quiet music (or silence) takes many seconds to fill: a listener would
// hear nothing meanwhile and the server would drop a source that sends nothing.
constexpr std::int64_t kPageEveryMs = 250;

class OggVorbisEncoder final : public PcmEncoder {
public:
    OggVorbisEncoder(QIODevice& out, const PcmFormat& format, int kbps)
        : m_out(out)
        , m_format(format)
        , m_kbps(kbps)
        , m_serial(std::random_device {}())
    {
    }
    ~OggVorbisEncoder() override { clear(); }
    OggVorbisEncoder(const OggVorbisEncoder&) = delete;
    OggVorbisEncoder& operator=(const OggVorbisEncoder&) = delete;

    // Starts a logical stream with these comments and writes its headers.
    bool begin(const QString& title, const QString& artist)
    {
        if (m_format.channels != 2 || m_format.bits != 16)
            return false;
        vorbis_info_init(&m_info);
        if (vorbis_encode_init(&m_info, 2, long(m_format.rate), -1, long(m_kbps) * 1000, -1) != 0) {
            vorbis_info_clear(&m_info);
            return false;
        }
        vorbis_comment_init(&m_comment);
        vorbis_comment_add_tag(&m_comment, "ENCODER", "Spinhall");
        if (!title.isEmpty())
            vorbis_comment_add_tag(&m_comment, "TITLE", title.toUtf8().constData());
        if (!artist.isEmpty())
            vorbis_comment_add_tag(&m_comment, "ARTIST", artist.toUtf8().constData());
        vorbis_analysis_init(&m_dsp, &m_info);
        vorbis_block_init(&m_dsp, &m_block);
        ogg_stream_init(&m_stream, int(m_serial++));
        m_pageGranule = 0;
        m_open = true;

        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&m_dsp, &m_comment, &header, &comments, &codebooks);
        ogg_stream_packetin(&m_stream, &header);
        ogg_stream_packetin(&m_stream, &comments);
        ogg_stream_packetin(&m_stream, &codebooks);
        // The headers end on a page of their own, as the format asks, before any audio.
        ogg_page page;
        while (ogg_stream_flush(&m_stream, &page) != 0) {
            if (!put(page))
                return false;
        }
        return true;
    }

    bool encode(const std::int16_t* samples, PcmFrames frames) override
    {
        while (frames > 0) {
            const PcmFrames n = std::min(frames, kChunkFrames);
            float** buffer = vorbis_analysis_buffer(&m_dsp, int(n));
            for (PcmFrames i = 0; i < n; ++i) {
                buffer[0][i] = samples[2 * i] / 32768.0f;
                buffer[1][i] = samples[2 * i + 1] / 32768.0f;
            }
            vorbis_analysis_wrote(&m_dsp, int(n));
            if (!drain())
                return false;
            samples += std::size_t(n) * 2;
            frames -= n;
        }
        return true;
    }

    bool finish() override
    {
        if (!m_open)
            return true;
        vorbis_analysis_wrote(&m_dsp, 0); // end of stream: the last page carries its mark
        const bool ok = drain();
        clear();
        return ok;
    }

    bool startTrack(const QString& title, const QString& artist) override { return finish() && begin(title, artist); }

private:
    // Hands every block the encoder has ready to the stream and writes the full pages.
    bool drain()
    {
        while (vorbis_analysis_blockout(&m_dsp, &m_block) == 1) {
            vorbis_analysis(&m_block, nullptr);
            vorbis_bitrate_addblock(&m_block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&m_dsp, &packet) == 1) {
                ogg_stream_packetin(&m_stream, &packet);
                const bool due = packet.granulepos - m_pageGranule >= std::int64_t(m_format.rate) * kPageEveryMs / 1000;
                ogg_page page;
                while (due ? ogg_stream_flush(&m_stream, &page) != 0 : ogg_stream_pageout(&m_stream, &page) != 0) {
                    m_pageGranule = ogg_page_granulepos(&page);
                    if (!put(page))
                        return false;
                }
            }
        }
        return true;
    }

    bool put(const ogg_page& page)
    {
        return m_out.write(reinterpret_cast<const char*>(page.header), page.header_len) == page.header_len
            && m_out.write(reinterpret_cast<const char*>(page.body), page.body_len) == page.body_len;
    }

    void clear()
    {
        if (!m_open)
            return;
        ogg_stream_clear(&m_stream);
        vorbis_block_clear(&m_block);
        vorbis_dsp_clear(&m_dsp);
        vorbis_comment_clear(&m_comment);
        vorbis_info_clear(&m_info);
        m_open = false;
    }

    QIODevice& m_out;
    const PcmFormat m_format;
    const int m_kbps;
    std::uint32_t m_serial; // each logical stream of a chain has its own
    bool m_open = false;
    std::int64_t m_pageGranule = 0; // the granule position (samples) of the last page out
    vorbis_info m_info {};
    vorbis_comment m_comment {};
    vorbis_dsp_state m_dsp {};
    vorbis_block m_block {};
    ogg_stream_state m_stream {};
};

} // namespace

std::unique_ptr<PcmEncoder> makeOggVorbisEncoder(QIODevice& out, const PcmFormat& format, int kbps,
                                                 const QString& title, const QString& artist)
{
    auto encoder = std::make_unique<OggVorbisEncoder>(out, format, kbps);
    if (!encoder->begin(title, artist))
        return nullptr;
    return encoder;
}
