#pragma once
// MPEG audio frame headers and the tags found in a file's first frame, as pure
// functions over bytes (the song analyzer walks a file with them).

#include <cstdint>
#include <optional>
#include <span>

struct Mp3FrameHeader {
    int version = 1;              // 1 = MPEG-1, 2 = MPEG-2, 3 = MPEG-2.5
    int layer = 3;                // 1..3
    std::uint32_t sampleRate = 0; // Hz
    std::uint32_t bitrate = 0;    // kbit/s
    std::uint32_t frameBytes = 0; // whole frame, header included
    std::uint32_t samplesPerFrame = 0;
    bool mono = false;
    bool crc = false;             // a 16-bit CRC follows the header

    // Frames of one stream share version, layer and rate (bit rate and mode may change).
    bool sameStream(const Mp3FrameHeader& other) const
    {
        return version == other.version && layer == other.layer && sampleRate == other.sampleRate;
    }
};

// The header in the first 4 bytes, or none: no sync, a reserved version, layer, rate or
// bit rate, or free-format bit rate (not supported).
std::optional<Mp3FrameHeader> parseMp3FrameHeader(std::span<const unsigned char> bytes);

// Bytes of the smallest frame of this stream: the lowest bit rate, no padding.
std::uint32_t smallestFrameBytes(const Mp3FrameHeader& stream);

// What the first frame may say about the whole stream (Xing/Info with the LAME
// extension, or VBRI).  Each field is present only when the tag has it.
struct Mp3StreamTag {
    std::optional<std::uint32_t> frames; // audio frames after the tag frame
    std::optional<std::uint32_t> bytes;  // stream bytes, tag frame included
    std::uint32_t encoderDelay = 0;      // samples the encoder put in front
    std::uint32_t encoderPadding = 0;    // samples it added at the end
    bool vbri = false;                   // a VBRI header (else Xing/Info)
};

// The tag in the frame that starts `frame` (the frame's own bytes), or none when it is
// an ordinary audio frame.
std::optional<Mp3StreamTag> parseMp3StreamTag(const Mp3FrameHeader& header, std::span<const unsigned char> frame);

// Size in bytes of an ID3v2 tag starting at bytes (header and footer included), or 0.
std::uint32_t id3v2TagSize(std::span<const unsigned char> bytes);
