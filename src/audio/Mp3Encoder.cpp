// MP3 through LAME at a constant bit rate, each call's frames written out at once.
//
// No Xing/LAME tag frame: LAME writes it first as a placeholder and fills it in only at
// the end, so a file cut short by a kill would start with an empty tag claiming no
// frames.  Without it a constant-rate file is measured by its size, which every player
// does.

#include "audio/PcmEncoder.h"

#include <QIODevice>

#include <lame/lame.h>

#include <vector>

namespace {

// Frames handed to LAME per call; the output scratch is sized for it as lame.h asks:
// 1.25 times the samples per channel plus 7200 bytes.
constexpr PcmFrames kChunkFrames = 4096;
constexpr std::size_t kOutBytes = kChunkFrames * 5 / 4 + 7200;
// LAME's "good" quality: near its best, at a fraction of the time of 0..1.
constexpr int kQuality = 3;

class Mp3Encoder final : public PcmEncoder {
public:
    explicit Mp3Encoder(QIODevice& out)
        : m_out(out)
        , m_lame(lame_init())
        , m_scratch(kOutBytes)
    {
    }
    ~Mp3Encoder() override
    {
        if (m_lame)
            lame_close(m_lame);
    }
    Mp3Encoder(const Mp3Encoder&) = delete;
    Mp3Encoder& operator=(const Mp3Encoder&) = delete;

    bool init(const PcmFormat& format, int kbps)
    {
        if (!m_lame || format.channels != 2 || format.bits != 16)
            return false;
        lame_set_in_samplerate(m_lame, int(format.rate));
        // The card's own rate when MP3 has it; LAME resamples anything else.
        if (format.rate == 32000 || format.rate == 44100 || format.rate == 48000)
            lame_set_out_samplerate(m_lame, int(format.rate));
        lame_set_num_channels(m_lame, 2);
        lame_set_mode(m_lame, JOINT_STEREO);
        lame_set_VBR(m_lame, vbr_off);
        lame_set_brate(m_lame, kbps);
        lame_set_quality(m_lame, kQuality);
        lame_set_bWriteVbrTag(m_lame, 0);
        return lame_init_params(m_lame) >= 0;
    }

    bool encode(const std::int16_t* samples, PcmFrames frames) override
    {
        while (frames > 0) {
            const PcmFrames n = std::min(frames, kChunkFrames);
            // LAME does not write to the samples; its prototype predates const.
            const int bytes = lame_encode_buffer_interleaved(m_lame, const_cast<short*>(samples), int(n),
                                                             m_scratch.data(), int(m_scratch.size()));
            if (bytes < 0 || !put(bytes))
                return false;
            samples += std::size_t(n) * 2;
            frames -= n;
        }
        return true;
    }

    bool finish() override
    {
        const int bytes = lame_encode_flush(m_lame, m_scratch.data(), int(m_scratch.size()));
        return bytes >= 0 && put(bytes);
    }

private:
    bool put(int bytes)
    {
        return bytes == 0 || m_out.write(reinterpret_cast<const char*>(m_scratch.data()), bytes) == bytes;
    }

    QIODevice& m_out;
    lame_t m_lame;
    std::vector<unsigned char> m_scratch;
};

} // namespace

std::unique_ptr<PcmEncoder> makeMp3Encoder(QIODevice& out, const PcmFormat& format, int kbps)
{
    auto encoder = std::make_unique<Mp3Encoder>(out);
    if (!encoder->init(format, kbps))
        return nullptr;
    return encoder;
}
