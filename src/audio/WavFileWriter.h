#pragma once
// Writes 16-bit PCM to a WAV file whose header stays valid while the file grows.
//
// The RIFF and data sizes are rewritten after each second of appended audio, by
// updateHeader() and at close.  In between they may lag the bytes already in the file by
// less than a second: a reader opening the file at any moment sees a valid WAV, at worst
// a little shorter than what is there, never one that claims bytes it does not have.
// Each append is one write to the file (no buffering here): callers hand over large
// pieces.  Threads: one writer at a time.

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
    // Rewrites the sizes to cover every byte appended so far.
    bool updateHeader();
    void close();

    std::uint64_t dataBytes() const { return m_dataBytes; }

private:
    QFile m_file;
    PcmFormat m_format;
    std::uint64_t m_dataBytes = 0;
    std::uint64_t m_headerBytes = 0; // the data size the header on file gives
};
