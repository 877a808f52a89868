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
#include <memory>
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
    std::uint32_t channels() const { return m_format.channels; }

private:
    QIODevice& m_out;
    const PcmFormat m_format;
    std::uint64_t m_dataBytes = 0;
    std::uint64_t m_headerBytes = 0; // the data size the header on file gives
};

// A WAV file of its own, for the wav: sound cards.
//
// Write-behind (the render's main card): append() copies its piece and hands it to a
// thread of the writer's own, so the caller mixes on while the file system takes the
// piece; it waits only while kBehindPieces pieces are still unwritten.  A failed write
// shows in the append, updateHeader or close that follows it.  updateHeader() and
// close() first wait until every piece is written.
class WavFileWriter {
public:
    static constexpr int kBehindPieces = 4;

    WavFileWriter();
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Creates (truncates) the file and writes a header for no data.
    bool open(const QString& path, const PcmFormat& format, bool writeBehind = false);
    bool append(const std::int16_t* samples, PcmFrames frames);
    bool updateHeader();
    // False when anything could not be written.
    bool close();

    // Bytes handed over (written, or queued to be written behind).
    std::uint64_t dataBytes() const { return m_handedBytes; }

private:
    struct Behind;
    void writeBehindLoop();
    // Write-behind: until no piece is left to write; false when one failed.
    bool drain();

    QFile m_file;
    std::optional<WavEncoder> m_encoder;
    std::uint64_t m_handedBytes = 0;
    bool m_failed = false;
    std::unique_ptr<Behind> m_behind;
};
