/*
 * Reads MPEG audio headers and tags from bytes in memory and keeps no state. parseMp3FrameHeader()
 * comes first: its result tells parseMp3StreamTag() where a Xing or Info tag would lie and gives
 * smallestFrameBytes() its stream. Lengths are checked before bytes are read, and input that does
 * not fit yields nullopt or 0.
 */
#include "audio/Mp3Frames.h"

#include <cstring>

namespace {

// kbit/s by [MPEG-1 ? 0 : 1][layer - 1][index]; index 0 (free format) and 15 are invalid.
constexpr std::uint16_t kBitrates[2][3][16] = {
    { { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0 },
      { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0 },
      { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 } },
    { { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0 },
      { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 },
      { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 } },
};

// Hz by [version - 1][index].
constexpr std::uint32_t kRates[3][3] = { { 44100, 48000, 32000 }, { 22050, 24000, 16000 }, { 11025, 12000, 8000 } };

std::uint32_t be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool startsWith(std::span<const unsigned char> bytes, std::size_t at, const char* text)
{
    const std::size_t n = std::strlen(text);
    return at + n <= bytes.size() && std::memcmp(bytes.data() + at, text, n) == 0;
}

// Offset of a Xing/Info tag: after the header, the CRC and the side information.
std::size_t xingOffset(const Mp3FrameHeader& h)
{
    // Without a CRC the tag lies at 36 for MPEG-1 stereo and at 21 for MPEG-1 mono.
    const std::size_t sideInfo = h.version == 1 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17);
    return 4 + (h.crc ? 2 : 0) + sideInfo;
}

std::optional<Mp3StreamTag> parseXing(std::span<const unsigned char> frame, std::size_t at)
{
    if (at + 8 > frame.size())
        return std::nullopt;
    const std::uint32_t flags = be32(frame.data() + at + 4);
    std::size_t p = at + 8;
    Mp3StreamTag tag;
    // Optional fields are packed without gaps, so p moves on only past a field that is present,
    // and the calls must follow the order of the tag. A flagged field that would run past the
    // frame is reported as absent.
    auto field = [&](std::uint32_t bit) -> std::optional<std::uint32_t> {
        if (!(flags & bit) || p + 4 > frame.size())
            return std::nullopt;
        const std::uint32_t v = be32(frame.data() + p);
        p += 4;
        return v;
    };
    tag.frames = field(0x1);
    tag.bytes = field(0x2);
    if (flags & 0x4)
        p += 100; // seek table
    if (flags & 0x8)
        p += 4; // quality
    // The LAME extension: encoder name, then at +21 the delay and padding, 12 bits each.
    if (p + 24 <= frame.size()
        && (startsWith(frame, p, "LAME") || startsWith(frame, p, "Lavf") || startsWith(frame, p, "Lavc"))) {
        // The two 12-bit values share the middle byte: 24 05 0a in hex gives a delay of 0x240 =
        // 576 and a padding of 0x50a = 1290 samples.
        const unsigned char* d = frame.data() + p + 21;
        tag.encoderDelay = (std::uint32_t(d[0]) << 4) | (d[1] >> 4);
        tag.encoderPadding = (std::uint32_t(d[1] & 0x0f) << 8) | d[2];
    }
    return tag;
}

std::optional<Mp3StreamTag> parseVbri(std::span<const unsigned char> frame, std::size_t at)
{
    if (at + 18 > frame.size())
        return std::nullopt;
    Mp3StreamTag tag;
    tag.vbri = true;
    tag.bytes = be32(frame.data() + at + 10);
    tag.frames = be32(frame.data() + at + 14);
    return tag;
}

} // namespace

namespace {

std::uint32_t frameBytesAt(const Mp3FrameHeader& h, std::uint32_t bitrate, std::uint32_t padding)
{
    if (h.layer == 1)
        return (12 * bitrate * 1000 / h.sampleRate + padding) * 4;
    // Dividing by 8 first loses nothing, as 1152 and 576 are multiples of it. MPEG-1 layer III at
    // 128 kbit/s and 44100 Hz gives 144 * 128000 / 44100 = 417 bytes, or 418 with padding.
    return h.samplesPerFrame / 8 * bitrate * 1000 / h.sampleRate + padding;
}

} // namespace

// Needs a header filled in by parseMp3FrameHeader(), since version and layer index the table and
// the sample rate is a divisor. MPEG-1 layer III at 44100 Hz gives 104 bytes, from 32 kbit/s.
std::uint32_t smallestFrameBytes(const Mp3FrameHeader& stream)
{
    return frameBytesAt(stream, kBitrates[stream.version == 1 ? 0 : 1][stream.layer - 1][1], 0);
}

std::optional<Mp3FrameHeader> parseMp3FrameHeader(std::span<const unsigned char> b)
{
    if (b.size() < 4 || b[0] != 0xff || (b[1] & 0xe0) != 0xe0)
        return std::nullopt;
    const int versionBits = (b[1] >> 3) & 3;
    const int layerBits = (b[1] >> 1) & 3;
    const int bitrateIndex = b[2] >> 4;
    const int rateIndex = (b[2] >> 2) & 3;
    // These values have no entry in the tables or a 0 there; turning them away here keeps the
    // lookups below in range. The bytes ff fb 90 pass: MPEG-1, layer III, no CRC, 128 kbit/s,
    // 44100 Hz.
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;

    Mp3FrameHeader h;
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 3;
    h.layer = 4 - layerBits;
    h.crc = (b[1] & 1) == 0;
    h.mono = (b[3] >> 6) == 3;
    h.sampleRate = kRates[h.version - 1][rateIndex];
    h.bitrate = kBitrates[h.version == 1 ? 0 : 1][h.layer - 1][bitrateIndex];
    if (h.layer == 1)
        h.samplesPerFrame = 384;
    else
        h.samplesPerFrame = (h.layer == 3 && h.version != 1) ? 576 : 1152;
    h.frameBytes = frameBytesAt(h, h.bitrate, (b[2] >> 1) & 1);
    return h;
}

std::optional<Mp3StreamTag> parseMp3StreamTag(const Mp3FrameHeader& header, std::span<const unsigned char> frame)
{
    const std::size_t xing = xingOffset(header);
    if (startsWith(frame, xing, "Xing") || startsWith(frame, xing, "Info"))
        return parseXing(frame, xing);
    // A VBRI tag sits at this fixed offset whatever the channel mode, unlike Xing.
    if (startsWith(frame, 36, "VBRI"))
        return parseVbri(frame, 36);
    return std::nullopt;
}

std::uint32_t id3v2TagSize(std::span<const unsigned char> b)
{
    if (b.size() < 10 || !startsWith(b, 0, "ID3") || b[3] == 0xff || b[4] == 0xff)
        return 0;
    std::uint32_t size = 0;
    // Each size byte carries 7 bits, and a set top bit means this is no valid tag. The bytes 00 00
    // 02 01 give 2 * 128 + 1 = 257, so the result is 267, or 277 with a footer. Four such bytes
    // make 28 bits, which cannot overflow.
    for (int i = 6; i < 10; ++i) {
        if (b[i] & 0x80)
            return 0;
        size = (size << 7) | b[i];
    }
    const bool footer = (b[5] & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}
