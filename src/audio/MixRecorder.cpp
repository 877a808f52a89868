#include "audio/MixRecorder.h"

#include "audio/PcmEncoder.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <mutex>

namespace {

// Frames encoded per step of a tick.
constexpr PcmFrames kChunkFrames = 4096;

// A file-size limit (ulimit -f) ends a process that writes past it with SIGXFSZ unless
// the signal is ignored; ignored, the write fails with EFBIG and the recording stops
// like on a full disk, while the music plays on.
void ignoreFileSizeSignal()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

std::unique_ptr<PcmEncoder> makeEncoder(RecordingFormat format, QIODevice& out, const PcmFormat& pcm, std::uint32_t kbps)
{
    switch (format) {
    case RecordingFormat::Wav:
        return makeWavEncoder(out, pcm);
    case RecordingFormat::Mp3:
        return makeMp3Encoder(out, pcm, int(kbps));
    case RecordingFormat::Flac:
        break;
    }
    return makeFlacEncoder(out, pcm);
}

} // namespace

MixRecorder::MixRecorder(Clock& clock, const PcmFormat& cardFormat)
    : m_clock(clock)
    , m_tap(cardFormat, kTapFrames)
    , m_scratch(std::size_t(kChunkFrames) * 2)
{
}

MixRecorder::~MixRecorder()
{
    finishNow();
}

bool MixRecorder::open(const QString& path, RecordingFormat format, std::uint32_t kbps, QString* error)
{
    ignoreFileSizeSignal();
    m_path = path;
    m_format = format;
    m_file.setFileName(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Unbuffered: every piece the encoder makes goes to the file at once, so a kill
    // loses nothing that was encoded.  NewOnly: an existing file is never replaced.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    m_encoder = makeEncoder(format, m_file, m_tap.format(), kbps);
    if (!m_encoder) {
        if (error) {
            *error = m_file.error() != QFileDevice::NoError
                ? m_file.errorString()
                : QStringLiteral("the %1 encoder does not take this sound card's rate of %2 Hz")
                      .arg(formatName(format))
                      .arg(m_tap.format().rate);
        }
        m_file.close();
        m_file.remove();
        return false;
    }
    m_fileBytes.store(std::uint64_t(m_file.pos()));
    m_worker = m_clock.startWorker("recorder", kTickMs, [this] { tick(); }, WorkerPriority::Normal);
    return true;
}

void MixRecorder::tick()
{
    if (m_done.load())
        return;
    // Read before draining: the owner detaches the tap before asking, so once the flag
    // is seen, what this drain leaves behind is nothing.
    const bool finishing = m_finishRequested.load();
    drain();
    if (finishing || m_failed.load())
        finishFile();
}

void MixRecorder::drain()
{
    if (m_failed.load() || !m_encoder)
        return;
    while (const PcmFrames n = m_tap.pop(m_scratch.data(), kChunkFrames)) {
        if (!m_encoder->encode(m_scratch.data(), n)) {
            fail();
            return;
        }
        m_writtenFrames.fetch_add(n, std::memory_order_relaxed);
    }
    m_fileBytes.store(std::uint64_t(m_file.pos()), std::memory_order_relaxed);
}

void MixRecorder::finishFile()
{
    if (m_done.load())
        return;
    if (m_encoder && !m_failed.load() && !m_encoder->finish())
        fail();
    if (m_failed.load() && m_encoder) {
        // What was written stays; the encoder brings the start of the file up to date
        // if the disk still takes that (a header rewrite does not grow the file).
        m_encoder->finish();
    }
    m_encoder.reset();
    m_fileBytes.store(std::uint64_t(m_file.size()), std::memory_order_relaxed);
    m_file.close();
    m_done.store(true);
}

void MixRecorder::fail()
{
    m_failure = m_file.errorString();
    m_failed.store(true);
}

QString MixRecorder::failure() const
{
    return m_failed.load() ? m_failure : QString();
}

void MixRecorder::finishNow()
{
    if (m_worker)
        m_worker->stop();
    drain();
    finishFile();
}
