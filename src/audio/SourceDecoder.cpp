/*
 * Pulls float frames from an AudioSource and hands them to a channel as 16-bit PCM, a block at a
 * time. The constructor fixes the format and sizes, or drops a source it cannot use, after which
 * reads give 0 bytes. SeekToByte, ReadBytes and SongEnd share the stream position and the end
 * flag: a read that comes up short sets the flag, a seek clears it.
 */
#include "audio/SourceDecoder.h"

#include "audio/DspFilter.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// At 44100 Hz the limit passes 12000 and 24000 and stops at 48000, so 256 doubles twice to 1024
// frames.
std::uint32_t CSourceDecoder::BlockFrames(std::uint32_t rate)
{
    std::uint32_t frames = 256;
    for (std::uint32_t top = 12000; rate > top && frames < 4096; top *= 2)
        frames *= 2;
    return frames;
}

CSourceDecoder::CSourceDecoder(std::unique_ptr<AudioSource> source, MessageService& messages)
    : SongDecoder(messages)
    , m_source(std::move(source))
{
    if (!m_source)
        return;
    const AudioSource::Info& info = m_source->info();
    m_format = PcmFormat { info.rate, 16, info.channels };
    m_nDuration = info.lengthMs();
    m_nSongBytes = SongBytes(std::max<std::int64_t>(0, info.lengthFrames)) * m_format.blockAlign();
    if (!m_format.isValid() || m_nDuration == 0) {
        m_source.reset();
        return;
    }
    m_nBlockFrames = BlockFrames(info.rate);
    m_nBlockSize = m_nBlockFrames * m_format.blockAlign();
    m_block.resize(std::size_t(m_nBlockFrames) * info.channels);
    m_equalizer.prepare(info.rate, info.channels);
}

std::optional<PcmFormat> CSourceDecoder::GetFormat() const
{
    if (!m_source)
        return std::nullopt;
    return m_format;
}

PcmBytes CSourceDecoder::SeekToByte(SongBytes position)
{
    if (!m_source) {
        m_messages.inform(QStringLiteral("Could not seek because file not open"));
        return 0;
    }
    // Positions past the song are held at its end, and the division drops a part frame: with
    // 4-byte frames, byte 10 becomes frame 2 and the stream position 8.
    const std::int64_t frame = std::int64_t(std::min(position, m_nSongBytes) / m_format.blockAlign());
    if (!m_source->seek(frame))
        m_messages.inform(QStringLiteral("Could not seek to position"));
    m_nStreamPos = SongBytes(frame) * m_format.blockAlign();
    m_bAtEnd = false;
    return 0;
}

SongBytes CSourceDecoder::SongEnd() const
{
    // A song that runs dry before its stated length ends where reading stopped.
    return m_bAtEnd ? std::min(m_nSongBytes, m_nStreamPos) : m_nSongBytes;
}

PcmBytes CSourceDecoder::ReadBytes(void* destination, PcmBytes bytes)
{
    if (!m_source)
        return 0;
    auto* out = static_cast<unsigned char*>(destination);
    const PcmBytes align = m_format.blockAlign();
    const int channels = m_format.channels;
    PcmBytes filled = 0;
    while (filled + align <= bytes && !m_bAtEnd) {
        const std::int64_t want = std::min<std::int64_t>(m_nBlockFrames, (bytes - filled) / align);
        const std::int64_t got = m_source->read(m_block.data(), want);
        if (got < want)
            m_bAtEnd = true;
        if (got <= 0)
            break;
        // Counts frames taken from the source, before the effect can drop some, so the position
        // follows the song and not the output.
        m_nStreamPos += SongBytes(got) * align;
        if (m_gain != 1.0f) {
            for (std::int64_t i = 0; i < got * channels; ++i)
                m_block[std::size_t(i)] *= m_gain;
        }
        if (!m_equalizer.isFlat())
            m_equalizer.process(m_block.data(), got);
        auto* samples = reinterpret_cast<std::int16_t*>(out + filled);
        // A power of two: without a boost exactly the 16-bit scale.
        const float scale = 32768.0f / m_fHeadroom;
        for (std::int64_t i = 0; i < got * channels; ++i) {
            const float x = m_block[std::size_t(i)] * scale;
            // Without headroom a sample of 1.0 becomes 32768, one more than 16 bits hold, hence
            // the uneven limits.
            const float v = x == x ? std::clamp(x, -32768.0f, 32767.0f) : 0.0f; // a float file may hold NaN
            const std::int16_t s = static_cast<std::int16_t>(std::lrint(v));
            std::memcpy(samples + i, &s, sizeof s);
        }
        PcmBytes kept = PcmBytes(got) * align;
        if (m_pDspFilter) {
            const int frames = m_pDspFilter->ModifySamples(samples, int(got), 16, channels, int(m_format.rate));
            // The effect works in place and may keep fewer frames; the next block is then written
            // straight after the kept ones.
            kept = PcmBytes(std::clamp<std::int64_t>(frames, 0, got)) * align;
        }
        filled += kept;
    }
    std::memset(out + filled, 0, bytes - filled); // silence after the end
    return filled;
}

void CSourceDecoder::SetEqualizer(const EqualizerRecord& record)
{
    m_eqRecord = record;
    m_fHeadroom = equalizerHeadroom(record);
    m_equalizer.setRecord(record);
}

void CSourceDecoder::SetDspFilter(DspFilter* filter)
{
    // The filter is not owned, so it must stay alive until it is replaced; null switches the
    // effect off.
    m_pDspFilter = filter;
    if (filter && m_source)
        filter->Prepare(int(m_format.rate), m_format.channels);
}
