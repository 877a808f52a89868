// Null and wav cards: no hardware, the mix is pulled on a clock worker at the card's
// rate.  The number of frames is computed from the clock's time since the card opened,
// so it is exact over any span (advancing a virtual clock by 1000 ms plays 44100 frames).

#include "audio/AudioBackend.h"
#include "audio/SoundCard.h"
#include "audio/WavFileWriter.h"
#include "platform/Clock.h"

#include <QDebug>
#include <QDir>

#include <mutex>
#include <vector>

namespace {

// Pull period: short enough for the channels' 20 ms feeding rhythm.
constexpr int kPullPeriodMs = 5;
// A wav card mixes into a piece of this many frames (a quarter second at 44.1 kHz) and
// writes it to its file when full: one write per piece instead of one per pull.
constexpr PcmFrames kPieceFrames = 11025;

class PulledOutput final : public CardOutput {
public:
    PulledOutput(Clock& clock, SoundCard& card, std::unique_ptr<WavFileWriter> wav)
        : m_clock(clock)
        , m_card(card)
        , m_wav(std::move(wav))
        , m_capacity(m_wav ? kPieceFrames : CardMixer::kStepFrames)
        , m_buffer(std::size_t(m_capacity) * 2)
        , m_startUs(clock.nowUs())
    {
        // Last: a virtual clock runs the first tick inside startWorker.
        m_worker = clock.startWorker("sound card", kPullPeriodMs, [this] { pull(); }, WorkerPriority::AboveNormal);
    }
    ~PulledOutput() override
    {
        m_worker->stop();
        if (m_wav) {
            writePiece();
            if (!m_wav->close())
                qDebug() << "Sound card" << m_card.id() << "stopped: the wave file cannot be written";
        }
    }

    void flush() override
    {
        const std::lock_guard lock(m_mutex);
        writePiece();
        if (m_wav && !m_card.failed())
            m_wav->updateHeader();
    }

private:
    // Worker thread.  The file is written here, after mixing, never inside the mix.
    // A flush() from another thread may wait for a pull to end; the mixer itself never
    // takes this lock.
    void pull()
    {
        const std::lock_guard lock(m_mutex);
        CardMixer& mixer = m_card.mixer();
        const auto rate = std::int64_t(mixer.format().rate);
        const std::int64_t target = (m_clock.nowUs() - m_startUs) * rate / 1000000;
        while (m_done < target) {
            const PcmFrames room = std::min(m_capacity - m_pending, CardMixer::kStepFrames);
            const auto n = PcmFrames(std::min<std::int64_t>(target - m_done, room));
            mixer.mix(m_buffer.data() + std::size_t(m_pending) * 2, n);
            m_done += n;
            if (m_wav) {
                m_pending += n;
                if (m_pending == m_capacity)
                    writePiece();
            }
        }
    }

    // Under m_mutex (or after the worker stopped).
    void writePiece()
    {
        if (m_pending == 0)
            return;
        if (!m_card.failed() && !m_wav->append(m_buffer.data(), m_pending)) {
            qDebug() << "Sound card" << m_card.id() << "stopped: the wave file cannot be written";
            m_card.markFailed();
        }
        m_pending = 0;
    }

    Clock& m_clock;
    SoundCard& m_card;
    std::unique_ptr<WavFileWriter> m_wav;
    const PcmFrames m_capacity;      // frames the buffer holds
    std::vector<std::int16_t> m_buffer;
    PcmFrames m_pending = 0;         // mixed frames in the buffer not yet written (wav only)
    const std::int64_t m_startUs;
    std::int64_t m_done = 0;
    std::mutex m_mutex;
    std::unique_ptr<ClockWorker> m_worker;
};

class ClockBackend final : public AudioBackend {
public:
    ClockBackend(Clock& clock, const QString& wavDir, const QString& wavCardId, bool writeBehind)
        : m_clock(clock)
        , m_wavDir(wavDir)
        , m_wavCardId(wavCardId)
        , m_writeBehind(writeBehind)
    {
    }

    QList<SoundDeviceEntry> devices() const override
    {
        return {
            { QStringLiteral("Primary Sound Driver"), QString() },
            { QStringLiteral("Null Output 1"), QStringLiteral("null:1") },
            { QStringLiteral("Null Output 2"), QStringLiteral("null:2") },
        };
    }

    std::shared_ptr<SoundCard> open(const SoundDeviceEntry& entry) override
    {
        std::unique_ptr<WavFileWriter> wav;
        if (!m_wavDir.isEmpty() && (m_wavCardId.isEmpty() || entry.id == m_wavCardId)) {
            wav = std::make_unique<WavFileWriter>();
            if (!QDir().mkpath(m_wavDir) || !wav->open(m_wavDir + QLatin1Char('/') + entry.description + ".wav", kCardFormat,
                                                       m_writeBehind))
                return nullptr;
        }
        auto card = std::make_shared<SoundCard>(entry.id, kCardFormat);
        card->setOutput(std::make_unique<PulledOutput>(m_clock, *card, std::move(wav)));
        return card;
    }

private:
    Clock& m_clock;
    QString m_wavDir;
    QString m_wavCardId; // empty: every card
    bool m_writeBehind;
};

} // namespace

std::unique_ptr<AudioBackend> makeClockBackend(Clock& clock, const QString& wavDir, const QString& wavCardId,
                                               bool writeBehind)
{
    return std::make_unique<ClockBackend>(clock, wavDir, wavCardId, writeBehind);
}
