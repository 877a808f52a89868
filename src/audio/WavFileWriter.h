#pragma once
// Writes 16-bit PCM to a WAV file whose header stays valid while the file grows: the
// RIFF and data sizes are rewritten by updateHeader() (and at close), so a reader may
// open the file at any time between two calls.  Threads: one writer at a time.

#include "audio/PcmFormat.h"

#include <QFile>
#include <QString>

#include <cstdint>

class WavFileWriter {
public:
    WavFileWriter() = default;
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Creates (truncates) the file and writes a header for no data.
    bool open(const QString& path, const PcmFormat& format);
    bool append(const std::int16_t* samples, PcmFrames frames);
    // Rewrites the sizes and flushes to the file system.
    bool updateHeader();
    void close();

    std::uint64_t dataBytes() const { return m_dataBytes; }

private:
    QFile m_file;
    PcmFormat m_format;
    std::uint64_t m_dataBytes = 0;
};
