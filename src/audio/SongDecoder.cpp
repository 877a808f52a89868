/*
 * Holds the arithmetic that decoders share, turning milliseconds and blocks into bytes on top of
 * the virtual calls, and picks the decoder class for a path.
 */
#include "audio/SongDecoder.h"

#include "audio/Mp3Decoder.h"
#include "audio/SourceDecoder.h"
#include "platform/Messages.h"

#include <algorithm>

std::uint32_t SongDecoder::BytesToMs(SongBytes bytes) const
{
    const auto format = GetFormat();
    return format ? static_cast<std::uint32_t>(format->bytesToMs(bytes)) : 0;
}

SongBytes SongDecoder::MsToBytes(std::uint32_t ms) const
{
    const auto format = GetFormat();
    return format ? format->msToBytes(ms) : 0;
}

PcmBytes SongDecoder::Seek(std::uint32_t ms)
{
    // The time is clamped before it is converted; a closed decoder is still asked to seek, to byte
    // 0.
    return SeekToByte(IsOpen() ? MsToBytes(std::min(ms, GetDurationMs())) : 0);
}

std::uint32_t SongDecoder::ReadBlocks(void* destination, std::uint32_t n)
{
    if (!IsOpen()) {
        m_messages.inform(QStringLiteral("Could not read because file is not open"));
        return 0;
    }
    const PcmBytes block = GetBlockSize();
    const PcmBytes fromSong = ReadBytes(destination, n * block);
    // Rounds up, so a block partly filled from the song counts: with 4096-byte blocks, 5000 bytes
    // give 2.
    return (fromSong + block - 1) / block;
}

std::unique_ptr<SongDecoder> openSongDecoder(const QString& path, MessageService& messages)
{
    const std::optional<SongFormat> format = songFormatOfPath(path);
    if (!format || *format == SongFormat::Mp3)
        return std::make_unique<CMp3Decoder>(path, messages);
    return std::make_unique<CSourceDecoder>(openAudioSource(path, *format), messages);
}
