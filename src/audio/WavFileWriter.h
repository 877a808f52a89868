#pragma once
// WAV files whose header stays valid while they grow.
//
// The RIFF and data sizes are rewritten after each second of appended audio, by
// updateHeader() and at the end.  In between they may lag the bytes already written by
// less than a second: a reader opening the file at any moment sees a valid WAV, at worst
// a little shorter than what is there, never one that claims bytes it does not have.
// Each append is one write to the output (no buffering here): callers hand over large
// pieces.  Threads: one writer at a time.

#include "audio/PcmEncoder.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <optional>

// The WAV encoder over any output that can seek (a file, a buffer in memory).
class WavEncoder final : public PcmEncoder {
public:
    WavEncoder(QIODevice& out, const PcmFormat& format);
    // Writes a header for no data at the output's current position (its start).
    bool start();
    bool encode(const std::int16_t* samples, PcmFrames frames) override;
    bool finish() override { return updateHeader(); }
    // Rewrites the sizes to cover every byte appended so far.
    bool updateHeader();
    std::uint64_t dataBytes() const { return m_dataBytes; }

private:
    QIODevice& m_out;
    const PcmFormat m_format;
    std::uint64_t m_dataBytes = 0;
    std::uint64_t m_headerBytes = 0; // the data size the header on file gives
};

// A WAV file of its own, for the wav: sound cards.
class WavFileWriter {
public:
    WavFileWriter() = default;
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Creates (truncates) the file and writes a header for no data.
    bool open(const QString& path, const PcmFormat& format);
    bool append(const std::int16_t* samples, PcmFrames frames);
    bool updateHeader();
    void close();

    std::uint64_t dataBytes() const { return m_encoder ? m_encoder->dataBytes() : 0; }

private:
    QFile m_file;
    std::optional<WavEncoder> m_encoder;
};
