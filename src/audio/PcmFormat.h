#pragma once
// PCM formats and the byte/frame/millisecond arithmetic of the audio engine.
//
// Positions inside a buffer or a song are counted in bytes of PCM in that buffer's own
// format (what the stream buffer and the channels exchange); the card mixer counts sample
// frames (one sample for every channel).  Convert between them here and nowhere else.

#include <cstdint>

// Bytes of PCM in a buffer's own format (a buffer holds a second or so).
using PcmBytes = std::uint32_t;
// Bytes of PCM of a whole song in its own format: positions and lengths in a song.  A
// song passes 4 GiB after 6 h 46 min at 44.1 kHz stereo, so these are 64-bit.
using SongBytes = std::uint64_t;
// Sample frames: one sample per channel.
using PcmFrames = std::uint32_t;

struct PcmFormat {
    std::uint32_t rate = 44100;  // Hz
    std::uint16_t bits = 16;     // 8 (unsigned) or 16 (signed little-endian)
    std::uint16_t channels = 2;  // 1 or 2; stereo is interleaved left, right

    constexpr std::uint32_t blockAlign() const { return std::uint32_t(channels) * (bits / 8u); }
    constexpr std::uint32_t bytesPerSecond() const { return blockAlign() * rate; }
    // 8 and 16 bits, one or two channels, a rate DirectSound would accept.
    constexpr bool isValid() const
    {
        return (bits == 8 || bits == 16) && (channels == 1 || channels == 2) && rate >= 100 && rate <= 200000;
    }

    constexpr PcmFrames bytesToFrames(PcmBytes bytes) const { return bytes / blockAlign(); }
    constexpr PcmBytes framesToBytes(PcmFrames frames) const { return frames * blockAlign(); }
    // Whole milliseconds to bytes, rounded down to a whole frame.
    constexpr SongBytes msToBytes(std::int64_t ms) const
    {
        return std::uint64_t(ms) * rate / 1000u * blockAlign();
    }
    constexpr std::int64_t bytesToMs(SongBytes bytes) const { return std::int64_t(bytes / blockAlign() * 1000 / rate); }

    constexpr bool operator==(const PcmFormat&) const = default;
};

// The format every null and wav card plays, and what a PortAudio card asks for first:
// 44.1 kHz, 16-bit, stereo (176400 bytes per second).
inline constexpr PcmFormat kCardFormat {};
