#pragma once
// The decoder library layer: one libmpg123 handle reading one MP3 file, set up the way
// the engine needs it.
//
// - Output is always signed 16-bit in native (little-endian) order, at the rate and with
//   the channel count of the file's first frame; a stream that changes format halfway
//   is converted to that format by libmpg123.
// - Gapless decoding is on: the encoder's delay and padding (from the LAME/Info tag) and
//   the decoder's own delay are cut, so sample 0 is the song's first sample and the
//   length is the song's real length.  Every position here is in those samples.
// - Seeking is sample-accurate: libmpg123 finds the frame through its index, reading
//   the frame headers forward from the last indexed frame, never guessing, and decodes
//   the frames before the seek point itself to refill the bit reservoir.
// - The length is exact: from the Info header where the caller knows it can be trusted,
//   otherwise from scanning every frame header on open.
//
// Threads: one owner at a time (the channel lock serialises a decoder's users).

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

struct mpg123_handle_struct;

// Junk tolerated in front of the first frame (and skipped between frames), in bytes.
// The analyzer uses the same limit, so a file that shows a length also plays.
inline constexpr int kMp3ResyncLimit = 64 * 1024;

class Mpg123Stream {
public:
    struct Info {
        std::uint32_t rate = 0;          // Hz
        std::uint16_t channels = 0;      // 1 or 2
        std::uint32_t samplesPerFrame = 0;
        std::int64_t lengthSamples = 0;  // sample frames of the whole song
    };

    Mpg123Stream();
    ~Mpg123Stream();
    Mpg123Stream(const Mpg123Stream&) = delete;
    Mpg123Stream& operator=(const Mpg123Stream&) = delete;

    // False when libmpg123 could not give a handle; nothing else works then.
    bool valid() const { return m_handle != nullptr; }

    // Opens path (a regular file only, never blocking: platform/RegularFile.h) and
    // learns the format from the first frame; with scan, walks every frame header for
    // the length.  False for a missing or unreadable file, anything but a regular file,
    // or one without MPEG audio frames; the stream is closed again then.
    bool open(const QString& path, bool scan);
    void close();
    bool isOpen() const { return m_open; }
    const Info& info() const { return m_info; }

    // Positions the stream so that the next read starts at sample frame `sample`.
    bool seek(std::int64_t sample);
    // Decodes up to `bytes` bytes into dest.  Returns the bytes written: fewer than asked
    // only at the end of the song (or at a damaged spot the decoder cannot get past,
    // which counts as the end).
    std::size_t read(unsigned char* dest, std::size_t bytes);

    // Linear gain of one of the 32 bands of one channel (0 left, 1 right).
    void setBandGain(int channel, int band, double factor);
    // Linear gain of the whole output, applied in the synthesis with the bands' gains,
    // before the rounding to 16 bits.  1 unless set.
    void setVolume(double factor);

    // The song file as libmpg123 reads it (Mpg123Stream.cpp).
    struct Reader;

private:
    mpg123_handle_struct* m_handle = nullptr;
    bool m_open = false;
    std::unique_ptr<Reader> m_reader;
    Info m_info;
};
