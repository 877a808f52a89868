// FLAC through libFLAC's stream encoder, writing each frame to the output as it is made.
//
// The stream header goes out first with the length and checksum unknown (zero), which
// every decoder accepts: a file cut short by a kill plays to its last whole frame.
// finish() seeks back and fills them in when the output can seek.

#include "audio/PcmEncoder.h"

#include <QIODevice>

#include <FLAC/stream_encoder.h>

#include <vector>

namespace {

// Frames handed to libFLAC per call; the 32-bit scratch holds this many.
constexpr PcmFrames kChunkFrames = 4096;
// libFLAC's default: a good size for what a home computer decodes and seeks.
constexpr unsigned kCompressionLevel = 5;

class FlacEncoder final : public PcmEncoder {
public:
    explicit FlacEncoder(QIODevice& out)
        : m_out(out)
        , m_encoder(FLAC__stream_encoder_new())
        , m_scratch(std::size_t(kChunkFrames) * 2)
    {
    }
    ~FlacEncoder() override
    {
        if (m_encoder)
            FLAC__stream_encoder_delete(m_encoder);
    }
    FlacEncoder(const FlacEncoder&) = delete;
    FlacEncoder& operator=(const FlacEncoder&) = delete;

    bool init(const PcmFormat& format)
    {
        if (!m_encoder)
            return false;
        FLAC__stream_encoder_set_channels(m_encoder, format.channels);
        FLAC__stream_encoder_set_bits_per_sample(m_encoder, format.bits);
        FLAC__stream_encoder_set_sample_rate(m_encoder, format.rate);
        FLAC__stream_encoder_set_compression_level(m_encoder, kCompressionLevel);
        const bool seekable = !m_out.isSequential();
        return FLAC__stream_encoder_init_stream(m_encoder, &FlacEncoder::write, seekable ? &FlacEncoder::seek : nullptr,
                                                seekable ? &FlacEncoder::tell : nullptr, nullptr, this)
            == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
    }

    bool encode(const std::int16_t* samples, PcmFrames frames) override
    {
        while (frames > 0) {
            const PcmFrames n = std::min(frames, kChunkFrames);
            for (std::size_t i = 0; i < std::size_t(n) * 2; ++i)
                m_scratch[i] = samples[i];
            if (!FLAC__stream_encoder_process_interleaved(m_encoder, m_scratch.data(), n))
                return false;
            samples += std::size_t(n) * 2;
            frames -= n;
        }
        return true;
    }

    bool finish() override
    {
        // Also rewrites the header through seek() when the output allows it.
        return FLAC__stream_encoder_finish(m_encoder);
    }

private:
    static FLAC__StreamEncoderWriteStatus write(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                                uint32_t, uint32_t, void* self)
    {
        QIODevice& out = static_cast<FlacEncoder*>(self)->m_out;
        return out.write(reinterpret_cast<const char*>(buffer), qint64(bytes)) == qint64(bytes)
            ? FLAC__STREAM_ENCODER_WRITE_STATUS_OK
            : FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
    }
    static FLAC__StreamEncoderSeekStatus seek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* self)
    {
        return static_cast<FlacEncoder*>(self)->m_out.seek(qint64(offset)) ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                                                                            : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
    }
    static FLAC__StreamEncoderTellStatus tell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* self)
    {
        *offset = FLAC__uint64(static_cast<FlacEncoder*>(self)->m_out.pos());
        return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
    }

    QIODevice& m_out;
    FLAC__StreamEncoder* m_encoder;
    std::vector<FLAC__int32> m_scratch;
};

} // namespace

std::unique_ptr<PcmEncoder> makeFlacEncoder(QIODevice& out, const PcmFormat& format)
{
    auto encoder = std::make_unique<FlacEncoder>(out);
    if (!encoder->init(format))
        return nullptr;
    return encoder;
}
