/*
 * Writes 16-bit PCM to a seekable output as WAV, either in the caller's thread or through a thread
 * that takes copies of the pieces. open() puts down a header for no data and, for write-behind,
 * starts that thread; append() then encodes at once or queues a copy. The encoder has no lock:
 * while the thread runs, the caller writes through it only after drain() has seen the queue empty
 * and no piece in hand. A failed piece marks the writer as failed until the next open().
 */
#include "audio/WavFileWriter.h"

#include "platform/BinaryIO.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

static_assert(std::endian::native == std::endian::little, "samples are written as they lie in memory");

namespace {

// start() and updateHeader() compare what they wrote with this, so wavHeader() must keep adding up
// to it: 12 bytes of RIFF, 24 of fmt and 8 of data.
constexpr std::uint32_t kHeaderBytes = 44;

} // namespace

QByteArray wavHeader(const PcmFormat& f, std::uint64_t dataBytes)
{
    // A file longer than 4 GB keeps the largest sizes a RIFF header can hold.
    const auto data = std::uint32_t(std::min<std::uint64_t>(dataBytes, 0xFFFFFFFFu - kHeaderBytes));
    QByteArray out;
    BinaryWriter w(out);
    w.writeBytes("RIFF");
    // Counts what follows this field, so 1000 data bytes give 1036. The clamp above keeps data +
    // 44 within 32 bits.
    w.writeU32(data + kHeaderBytes - 8);
    w.writeBytes("WAVE");
    w.writeBytes("fmt ");
    w.writeU32(16);
    w.writeU16(1); // PCM
    w.writeU16(f.channels);
    w.writeU32(f.rate);
    w.writeU32(f.bytesPerSecond());
    w.writeU16(std::uint16_t(f.blockAlign()));
    w.writeU16(f.bits);
    w.writeBytes("data");
    w.writeU32(data);
    return out;
}

WavEncoder::WavEncoder(QIODevice& out, const PcmFormat& format)
    : m_out(out)
    , m_format(format)
{
}

bool WavEncoder::start()
{
    m_dataBytes = 0;
    m_headerBytes = 0;
    return m_out.write(wavHeader(m_format, 0)) == kHeaderBytes;
}

bool WavEncoder::encode(const std::int16_t* samples, PcmFrames frames)
{
    const qint64 bytes = qint64(m_format.framesToBytes(frames));
    if (m_out.write(reinterpret_cast<const char*>(samples), bytes) != bytes)
        return false;
    // Counted only after a complete write, so the header does not claim a piece that came up
    // short.
    m_dataBytes += std::uint64_t(bytes);
    // At 176400 bytes per second, pieces of 100000 bytes bring a new header after the second
    // (200000) and the fourth (400000).
    if (m_dataBytes - m_headerBytes >= m_format.bytesPerSecond())
        return updateHeader();
    return true;
}

bool WavEncoder::updateHeader()
{
    if (m_headerBytes == m_dataBytes)
        return true;
    const qint64 end = m_out.pos();
    // The last seek returns to the end, where the next encode() goes on; without it, samples would
    // land right behind the header.
    if (!m_out.seek(0) || m_out.write(wavHeader(m_format, m_dataBytes)) != kHeaderBytes || !m_out.seek(end))
        return false;
    m_headerBytes = m_dataBytes;
    return true;
}

std::unique_ptr<PcmEncoder> makeWavEncoder(QIODevice& out, const PcmFormat& format)
{
    auto encoder = std::make_unique<WavEncoder>(out, format);
    if (!encoder->start())
        return nullptr;
    return encoder;
}

// The write-behind thread and the pieces it has still to write.  Guarded by mutex.
struct WavFileWriter::Behind {
    std::mutex mutex;
    // Serves both sides: the thread waits for a piece or stop, the caller for room or for the last
    // piece to be written.
    std::condition_variable changed;
    std::deque<std::vector<std::int16_t>> queue; // oldest first
    std::vector<std::vector<std::int16_t>> spare; // written pieces, their memory reused
    // Without this, drain() would take an empty queue for the end while the last piece is still
    // being written.
    bool writing = false;                          // the thread holds a piece
    bool stop = false;
    bool failed = false;
    std::thread thread;
};

WavFileWriter::WavFileWriter() = default;

WavFileWriter::~WavFileWriter()
{
    close();
}

bool WavFileWriter::open(const QString& path, const PcmFormat& format, bool writeBehind)
{
    close();
    m_handedBytes = 0;
    m_failed = false;
    m_file.setFileName(path);
    // Unbuffered: every append goes to the file in one write, without a copy on the way.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    m_encoder.emplace(m_file, format);
    if (!m_encoder->start())
        return false;
    if (writeBehind) {
        m_behind = std::make_unique<Behind>();
        // Started last: the loop uses m_behind and the encoder at once, and the header has to be
        // in the file before any samples.
        m_behind->thread = std::thread([this] { writeBehindLoop(); });
    }
    return true;
}

void WavFileWriter::writeBehindLoop()
{
    Behind& b = *m_behind;
    std::unique_lock lock(b.mutex);
    for (;;) {
        b.changed.wait(lock, [&] { return b.stop || !b.queue.empty(); });
        // An empty queue here means stop was set; pieces still queued at that time are written
        // first.
        if (b.queue.empty())
            return;
        std::vector<std::int16_t> piece = std::move(b.queue.front());
        b.queue.pop_front();
        b.writing = true;
        // The lock is not held during the write, so append() can queue further pieces meanwhile.
        // Only this thread sets failed, so it may read it unlocked.
        lock.unlock();
        // After a failure the file is no longer added to: it would have a hole.
        const bool ok = !b.failed && m_encoder->encode(piece.data(), PcmFrames(piece.size() / m_encoder->channels()));
        lock.lock();
        b.writing = false;
        b.failed = b.failed || !ok;
        b.spare.push_back(std::move(piece));
        b.changed.notify_all();
    }
}

bool WavFileWriter::append(const std::int16_t* samples, PcmFrames frames)
{
    if (!m_file.isOpen() || m_failed)
        return false;
    if (!m_behind) {
        m_failed = !m_encoder->encode(samples, frames);
        m_handedBytes = m_encoder->dataBytes();
        return !m_failed;
    }
    Behind& b = *m_behind;
    std::unique_lock lock(b.mutex);
    // The piece being written counts too: one in hand and three queued make the caller wait. A
    // failure also ends the wait.
    b.changed.wait(lock, [&] { return b.failed || int(b.queue.size()) + int(b.writing) < kBehindPieces; });
    if (b.failed) {
        m_failed = true;
        return false;
    }
    std::vector<std::int16_t> piece;
    if (!b.spare.empty()) {
        piece = std::move(b.spare.back());
        b.spare.pop_back();
    }
    piece.assign(samples, samples + std::size_t(frames) * m_encoder->channels());
    b.queue.push_back(std::move(piece));
    b.changed.notify_all();
    m_handedBytes += std::uint64_t(frames) * m_encoder->channels() * sizeof(std::int16_t);
    return true;
}

bool WavFileWriter::drain()
{
    if (!m_behind)
        return !m_failed;
    Behind& b = *m_behind;
    std::unique_lock lock(b.mutex);
    b.changed.wait(lock, [&] { return b.queue.empty() && !b.writing; });
    // Kept in the writer itself, because close() discards m_behind and its flag.
    m_failed = m_failed || b.failed;
    return !m_failed;
}

bool WavFileWriter::updateHeader()
{
    return m_file.isOpen() && drain() && m_encoder->updateHeader();
}

bool WavFileWriter::close()
{
    if (!m_file.isOpen())
        return !m_failed;
    bool ok = drain();
    if (m_behind) {
        {
            // Set under the mutex, so the thread cannot miss it between testing its condition and
            // going to sleep.
            const std::lock_guard lock(m_behind->mutex);
            m_behind->stop = true;
        }
        m_behind->changed.notify_all();
        m_behind->thread.join();
        m_behind.reset();
    }
    // finish() stands before ok so that it runs even after a failure and the header covers what
    // was written.
    ok = m_encoder->finish() && ok;
    m_encoder.reset();
    m_file.close();
    return ok;
}
