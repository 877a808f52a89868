/*
 * Decodes a song through Mpg123Stream into the caller's buffer and keeps track of the byte
 * position in the song. Open() takes format, length and block size from the stream; a seek turns a
 * byte position into an earlier starting point plus a number of bytes to skip; ReadBytes() then
 * delivers silence, song and silence again as that position demands. The position is signed, and
 * below zero it stands for silence still owed before the first sample. Equalizer record and DSP
 * filter are remembered here and applied again by each successful Open().
 */
#include "audio/Mp3Decoder.h"

#include "audio/DspFilter.h"
#include "audio/Mpg123Stream.h"
#include "audio/SongAnalyzer.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cstring>

namespace {

// The lead-in in front of a seek point, by block size; block 0 gets a little more.
constexpr PcmBytes kLargeLeadIn = 4608;
constexpr PcmBytes kLargeLeadInAtStart = 4608 + 960;
constexpr PcmBytes kSmallLeadIn = 2304;
constexpr PcmBytes kSmallLeadInAtStart = 2304 + 480;

} // namespace

CMp3Decoder::CMp3Decoder(const QString& path, MessageService& messages)
    : SongDecoder(messages)
    , m_stream(std::make_unique<Mpg123Stream>())
{
    if (!m_stream->valid()) {
        m_messages.inform(QStringLiteral("Could not initialize mp3 decoder"));
        return;
    }
    Open(path);
}

CMp3Decoder::~CMp3Decoder()
{
    Close();
}

bool CMp3Decoder::Open(const QString& path)
{
    Close();
    // Scanning every frame header costs a read per frame; a verified Info header (the
    // analyzer's quick look) already gives the exact length.
    const auto analysis = analyzeSong(path);
    if (!m_stream->open(path, !(analysis && analysis->fromInfoHeader)))
        return false;

    const Mpg123Stream::Info& info = m_stream->info();
    m_format = PcmFormat { info.rate, 16, info.channels };
    m_nBlockSize = info.samplesPerFrame * m_format.blockAlign();
    m_nDuration = static_cast<std::uint32_t>(info.lengthSamples * 1000 / info.rate);
    // Kept apart from the duration, which is cut to whole milliseconds: 1000000 stereo samples at
    // 44100 Hz last 22675 ms here but are exactly 4000000 bytes.
    m_nSongBytes = SongBytes(info.lengthSamples) * m_format.blockAlign();
    m_nBlockCount = static_cast<std::uint32_t>(m_format.msToBytes(m_nDuration) / m_nBlockSize);
    // The stream is closed directly because m_bOpen is not set yet, so Close() would return
    // without doing anything.
    if (m_nBlockCount == 0) {
        m_stream->close();
        return false;
    }
    m_bOpen = true;
    m_nBlockIndex = 0;
    m_nStartSkip = 0;
    m_nStreamPos = 0;
    m_bAtEnd = false;
    applyEqualizer();
    if (m_pDspFilter)
        m_pDspFilter->Prepare(int(m_format.rate), m_format.channels);
    return true;
}

void CMp3Decoder::Close()
{
    if (!m_bOpen)
        return;
    m_stream->close();
    m_bOpen = false;
}

CMp3Decoder::SeekPoint CMp3Decoder::PlanSeek(const PcmFormat& format, PcmBytes blockSize, std::uint32_t durationMs,
                                             std::uint32_t ms)
{
    return PlanSeekToByte(format, blockSize, format.msToBytes(std::min(ms, durationMs)));
}

// Adding streamStart and startSkip gives back the requested position, cut to a whole frame. For
// byte 10000 with 4608-byte blocks of 4-byte frames: block 2, offset 784, lead-in 4608, so
// startSkip is 5392 and streamStart is 9216 - 4608 = 4608, and 4608 + 5392 = 10000.
CMp3Decoder::SeekPoint CMp3Decoder::PlanSeekToByte(const PcmFormat& format, PcmBytes blockSize, SongBytes bytes)
{
    SeekPoint point;
    point.blockIndex = static_cast<std::uint32_t>(bytes / blockSize);
    const PcmBytes offset = PcmBytes(bytes % blockSize) / format.blockAlign() * format.blockAlign();
    const bool atStart = point.blockIndex == 0;
    const PcmBytes leadIn = blockSize >= kLargeLeadIn ? (atStart ? kLargeLeadInAtStart : kLargeLeadIn)
                                                      : (atStart ? kSmallLeadInAtStart : kSmallLeadIn);
    point.startSkip = offset + leadIn;
    point.streamStart = std::int64_t(point.blockIndex) * blockSize - leadIn;
    return point;
}

PcmBytes CMp3Decoder::SeekToByte(SongBytes position)
{
    if (!m_bOpen) {
        m_messages.inform(QStringLiteral("Could not seek because file not open"));
        return 0;
    }
    position = std::min(position, m_nSongBytes);
    const SeekPoint point = PlanSeekToByte(m_format, m_nBlockSize, position - position % m_format.blockAlign());
    // A start before the song cannot be sought to, so the stream goes to sample 0 while
    // m_nStreamPos keeps the negative value; ReadBytes() makes up the difference with silence.
    const std::int64_t firstSample = std::max<std::int64_t>(0, point.streamStart) / m_format.blockAlign();
    if (!m_stream->seek(firstSample))
        m_messages.inform(QStringLiteral("Could not seek to position"));
    m_nBlockIndex = point.blockIndex;
    m_nStartSkip = point.startSkip;
    m_nStreamPos = point.streamStart;
    m_bAtEnd = false;
    return m_nStartSkip;
}

SongBytes CMp3Decoder::SongEnd() const
{
    if (!m_bOpen)
        return 0;
    // Once the decoder has run dry, the position it reached replaces the announced length if it is
    // shorter.
    if (m_bAtEnd && m_nStreamPos >= 0)
        return std::min(m_nSongBytes, SongBytes(m_nStreamPos));
    return m_nSongBytes;
}

PcmBytes CMp3Decoder::ReadBytes(void* destination, PcmBytes bytes)
{
    if (!m_bOpen)
        return 0;
    auto* out = static_cast<unsigned char*>(destination);
    PcmBytes filled = 0;
    PcmBytes fromSong = 0;

    // After a seek to byte 0 with 4608-byte blocks the position is -5568: a first read of 4608
    // bytes is all silence and returns 0, and the next one starts with the remaining 960 silent
    // bytes. A return of 0 therefore does not by itself mean the end of the song.
    if (m_nStreamPos < 0) {
        // Lead-in before the song's first sample.
        const PcmBytes silent = static_cast<PcmBytes>(std::min<std::int64_t>(bytes, -m_nStreamPos));
        std::memset(out, 0, silent);
        filled = silent;
        m_nStreamPos += silent;
    }
    // One block at a time, so that a DSP effect sees blocks as the decoder makes them.
    while (filled < bytes && !m_bAtEnd) {
        const PcmBytes want = std::min(m_nBlockSize, bytes - filled);
        const PcmBytes got = static_cast<PcmBytes>(m_stream->read(out + filled, want));
        // A short read counts as the end. Later calls deliver silence only, until a seek or Open()
        // clears the flag.
        if (got < want)
            m_bAtEnd = true;
        // Counts the bytes decoded, not those the filter keeps, so the position stays true to the
        // song even when an effect shortens a block. The loop then decodes more to fill the gap.
        m_nStreamPos += got;
        const PcmBytes kept = filtered(out + filled, got);
        filled += kept;
        fromSong += kept;
    }
    std::memset(out + filled, 0, bytes - filled); // silence after the end
    return fromSong;
}

PcmBytes CMp3Decoder::filtered(unsigned char* data, PcmBytes bytes)
{
    const PcmBytes align = m_format.blockAlign();
    const int frames = static_cast<int>(bytes / align);
    if (!m_pDspFilter || frames == 0)
        return bytes;
    const int kept = m_pDspFilter->ModifySamples(reinterpret_cast<std::int16_t*>(data), frames, m_format.bits,
                                                 m_format.channels, static_cast<int>(m_format.rate));
    // The clamp keeps the caller's fill position inside the block just decoded, whatever count the
    // filter returns; a negative one becomes 0.
    return static_cast<PcmBytes>(std::clamp(kept, 0, frames)) * align;
}

std::optional<PcmFormat> CMp3Decoder::GetFormat() const
{
    if (!m_bOpen)
        return std::nullopt;
    return m_format;
}

CMp3Decoder::TimeTexts CMp3Decoder::FormatTime(std::uint32_t ms)
{
    // The numbers are not padded: 61050 ms gives seconds "1", hundredths "5" and minutes "1".
    return TimeTexts { QString::number((ms / 1000) % 60), QString::number((ms % 1000) / 10), QString::number(ms / 60000) };
}

void CMp3Decoder::SetEqualizer(const EqualizerRecord& record)
{
    m_eqRecord = record;
    applyEqualizer();
}

void CMp3Decoder::SetDspFilter(DspFilter* filter)
{
    m_pDspFilter = filter;
    // Without an open song there is no format to prepare for; Open() prepares the filter in that
    // case.
    if (filter && m_bOpen)
        filter->Prepare(int(m_format.rate), m_format.channels);
}

void CMp3Decoder::SetGain(float factor)
{
    // Never touched at 1: the decoder's output stays what it always was.
    if (factor == m_gain)
        return;
    m_gain = factor;
    m_stream->setVolume(double(factor));
}

void CMp3Decoder::applyEqualizer()
{
    // Boosts are made inside the decoder's 16-bit output, where they would clip: they are
    // scaled down by the headroom, a power of two, so that a record without boosts
    // decodes exactly as a flat one.
    m_fHeadroom = equalizerHeadroom(m_eqRecord);
    // The record holds the bands of channel 0 first, then those of channel 1.
    for (int channel = 0; channel < 2; ++channel) {
        for (int band = 0; band < kEqualizerBands; ++band)
            m_stream->setBandGain(channel, band,
                                  equalizerBandGain(m_eqRecord[channel * kEqualizerBands + band]) / m_fHeadroom);
    }
}
