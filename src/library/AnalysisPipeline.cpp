#include "library/AnalysisPipeline.h"

#include "library/AnalysisLevels.h"
#include "library/AnalysisTempo.h"

#include <aubio/aubio.h>
#include <ebur128.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr std::size_t kChunkFrames = 4096; // about 0.1 s at 44.1 kHz

// aubio plans its transforms through FFTW, whose planner is not safe to run on two
// threads at once: every onset detector is made and freed under this lock.
std::mutex& fftwPlannerLock()
{
    static std::mutex lock;
    return lock;
}

struct OnsetDeleter {
    void operator()(aubio_onset_t* o) const
    {
        std::lock_guard<std::mutex> lock(fftwPlannerLock());
        del_aubio_onset(o);
    }
};
struct FvecDeleter {
    void operator()(fvec_t* v) const { del_fvec(v); }
};
struct EburDeleter {
    void operator()(ebur128_state* s) const { ebur128_destroy(&s); }
};

// The hop of the onset detector: 512 frames at 32 kHz and above (11.6 ms at 44.1 kHz),
// about as long at the lower MPEG rates.
uint_t onsetHop(int rate)
{
    return rate >= 32000 ? 512 : rate >= 16000 ? 256 : 128;
}

// Beat candidates: aubio's onsets, each weighed by the strongest onset-detection value
// near it.  aubio's threshold adapts to the music around it, so a held tone, whose
// spectrum wavers with the coding, still gives onsets, and evenly spaced ones (the MP3
// frames): those are told from hits by their strength against the song's typical
// detection value.  Measured: a tone's onsets reach twice it, drum hits a hundred times.
constexpr double kMinOnsetStrength = 3.0;
class OnsetStage {
public:
    explicit OnsetStage(int rate)
        : m_rate(rate)
        , m_hop(onsetHop(rate))
    {
        {
            std::lock_guard<std::mutex> lock(fftwPlannerLock());
            m_onset.reset(new_aubio_onset("specflux", 2 * m_hop, m_hop, uint_t(rate)));
        }
        // aubio's default delay puts sharp attacks about 1.3 hops early; 3 hops puts
        // them on time (measured on generated drums).
        if (m_onset)
            aubio_onset_set_delay(m_onset.get(), 3 * m_hop);
        m_in.reset(new_fvec(m_hop));
        m_out.reset(new_fvec(1));
    }
    bool valid() const { return m_onset && m_in && m_out; }

    // Mono samples, any count.
    void add(const float* mono, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            m_in->data[m_fill++] = mono[i];
            if (m_fill == m_hop) {
                m_fill = 0;
                step();
            }
        }
    }

    // The onsets that stand out of the song's typical detection value (silence aside).
    std::vector<BeatCandidate> candidates()
    {
        if (m_values.empty())
            return {};
        const auto middle = m_values.begin() + std::ptrdiff_t(m_values.size() / 2);
        std::nth_element(m_values.begin(), middle, m_values.end());
        const double typical = *middle;
        std::vector<BeatCandidate> out;
        for (const BeatCandidate& c : m_candidates)
            if (c.weight >= kMinOnsetStrength * typical)
                out.push_back(c);
        return out;
    }

private:
    void step()
    {
        aubio_onset_do(m_onset.get(), m_in.get(), m_out.get());
        // The detection value of recent hops: an onset is reported a few hops after the
        // rise that makes it, so its weight is the largest of them.
        m_recent[m_recentAt] = aubio_onset_get_descriptor(m_onset.get());
        if (m_recent[m_recentAt] > 0.0)
            m_values.push_back(float(m_recent[m_recentAt]));
        m_recentAt = (m_recentAt + 1) % m_recent.size();
        if (m_out->data[0] > 0.0f) {
            const double weight = *std::max_element(m_recent.begin(), m_recent.end());
            const double time = double(aubio_onset_get_last(m_onset.get())) / m_rate;
            if (weight > 0.0)
                m_candidates.push_back({ time, weight });
        }
    }

    int m_rate;
    uint_t m_hop;
    std::unique_ptr<aubio_onset_t, OnsetDeleter> m_onset;
    std::unique_ptr<fvec_t, FvecDeleter> m_in;
    std::unique_ptr<fvec_t, FvecDeleter> m_out;
    uint_t m_fill = 0;
    std::array<double, 6> m_recent {};
    size_t m_recentAt = 0;
    std::vector<BeatCandidate> m_candidates;
    std::vector<float> m_values; // every hop's detection value above 0
};

// The low band's rise, every 5 ms: two one-pole low-passes at kLowBandHz on the mono
// mix, its power in 5 ms blocks, and the step of the RMS over four blocks centred on
// each block boundary (20 ms hold a period of the lowest kick; shorter windows would
// ripple with the wave itself).
class LowBandStage {
public:
    explicit LowBandStage(int rate)
        : m_a(1.0 - std::exp(-2.0 * 3.14159265358979323846 * kLowBandHz / rate))
        , m_blockFrames(std::max(1, int(std::lround(rate * kLowBandBlockSeconds))))
    {
    }
    void add(const float* mono, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            m_y1 += m_a * (mono[i] - m_y1);
            m_y2 += m_a * (m_y1 - m_y2);
            m_sum += m_y2 * m_y2;
            if (++m_fill == m_blockFrames) {
                m_power.push_back(float(m_sum / m_fill));
                m_sum = 0.0;
                m_fill = 0;
            }
        }
    }
    int blockFrames() const { return m_blockFrames; }
    // rise[b] belongs to the time (b - 0.5) blocks: see riseAt in AnalysisTempo.cpp.
    std::vector<float> rise() const
    {
        const size_t n = m_power.size();
        std::vector<float> out(n, 0.0f);
        double last = 0.0;
        for (size_t b = 0; b < n; ++b) {
            double sum = 0.0;
            for (size_t k = b >= 2 ? b - 2 : 0; k <= b + 1 && k < n; ++k)
                sum += m_power[k];
            const double rms = std::sqrt(sum / 4.0);
            out[b] = float(std::max(0.0, rms - last));
            last = rms;
        }
        return out;
    }

private:
    double m_a;
    int m_blockFrames;
    int m_fill = 0;
    double m_y1 = 0.0, m_y2 = 0.0, m_sum = 0.0;
    std::vector<float> m_power;
};

// 10 ms blocks of power and peak.
class BlockStage {
public:
    BlockStage(int rate, int channels)
        : m_blockFrames(std::max(1, int(std::lround(rate * kLevelBlockSeconds))))
        , m_channels(channels)
    {
    }

    void add(const float* frames, std::size_t n)
    {
        for (std::size_t f = 0; f < n; ++f) {
            for (int c = 0; c < m_channels; ++c) {
                const float v = frames[f * size_t(m_channels) + size_t(c)];
                m_sum += double(v) * v;
                m_peak = std::max(m_peak, std::abs(v));
            }
            if (++m_fill == m_blockFrames)
                close();
        }
    }
    void finish()
    {
        if (m_fill > 0)
            close();
    }
    const std::vector<float>& power() const { return m_power; }
    const std::vector<float>& peak() const { return m_peaks; }
    int blockFrames() const { return m_blockFrames; }

private:
    void close()
    {
        m_power.push_back(float(m_sum / (double(m_fill) * m_channels)));
        m_peaks.push_back(m_peak);
        m_sum = 0.0;
        m_peak = 0.0f;
        m_fill = 0;
    }

    int m_blockFrames;
    int m_channels;
    int m_fill = 0;
    double m_sum = 0.0;
    float m_peak = 0.0f;
    std::vector<float> m_power;
    std::vector<float> m_peaks;
};

} // namespace

AnalysisOutcome analyzeSongFrames(SongFrameReader& reader, const TempoRange& range,
                                  const std::function<bool()>& keepGoing)
{
    const int rate = reader.rate();
    const int channels = reader.channels();
    if (rate <= 0 || channels < 1 || channels > 2)
        return { std::nullopt, QStringLiteral("unsupported format"), true };

    OnsetStage onsets(rate);
    std::unique_ptr<ebur128_state, EburDeleter> loudness(
        ebur128_init(unsigned(channels), static_cast<unsigned long>(rate), EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_HISTOGRAM));
    if (!onsets.valid() || !loudness)
        return { std::nullopt, QStringLiteral("out of memory"), false };
    // A mono song plays on both speakers: it is as loud as the same sound on two channels.
    if (channels == 1)
        ebur128_set_channel(loudness.get(), 0, EBUR128_DUAL_MONO);
    BlockStage blocks(rate, channels);
    LowBandStage lowBand(rate);

    std::vector<float> frames(kChunkFrames * size_t(channels));
    std::vector<float> mono(kChunkFrames);
    std::uint64_t total = 0;
    for (;;) {
        if (keepGoing && !keepGoing())
            return { std::nullopt, analysisStoppedText(), false };
        const std::size_t n = reader.read(frames.data(), kChunkFrames);
        if (n == 0)
            break;
        total += n;
        ebur128_add_frames_float(loudness.get(), frames.data(), n);
        blocks.add(frames.data(), n);
        if (channels == 2) {
            for (std::size_t i = 0; i < n; ++i)
                mono[i] = 0.5f * (frames[2 * i] + frames[2 * i + 1]);
            onsets.add(mono.data(), n);
            lowBand.add(mono.data(), n);
        } else {
            onsets.add(frames.data(), n);
            lowBand.add(frames.data(), n);
        }
    }
    blocks.finish();

    AnalysisResult r;
    r.duration = double(total) / rate;
    // Blocks are whole frames: at 22.05 kHz a "10 ms" block is 221 frames, 10.02 ms.
    const AudibleSpan span = findAudibleSpan(blocks.power(), double(blocks.blockFrames()) / rate);
    r.start = span.start;
    r.end = std::min(span.end, r.duration);
    r.waveform = waveformOverview(blocks.peak());

    double lufs = -HUGE_VAL;
    if (ebur128_loudness_global(loudness.get(), &lufs) == EBUR128_SUCCESS && std::isfinite(lufs))
        r.loudness = lufs;
    double peak = 0.0;
    for (int c = 0; c < channels; ++c) {
        double p = 0.0;
        if (ebur128_sample_peak(loudness.get(), unsigned(c), &p) == EBUR128_SUCCESS)
            peak = std::max(peak, p);
    }
    if (peak > 0.0)
        r.peak = 20.0 * std::log10(peak);

    if (!r.silent()) {
        const std::vector<BeatCandidate> candidates = onsets.candidates();
        const std::vector<float> rise = lowBand.rise();
        const BeatGrid grid = fitBeatGrid(candidates, r.start, r.end, range,
                                          { rise, double(lowBand.blockFrames()) / rate });
        r.bpm = grid.bpm;
        r.firstBeat = grid.firstBeat;
    }
    return { std::move(r), QString(), false };
}

AnalysisOutcome analyzeSongFile(const QString& path, const TempoRange& range, const SongFrameOpener& opener,
                                const std::function<bool()>& keepGoing)
{
    SongOpenFailure failure;
    std::unique_ptr<SongFrameReader> reader = opener ? opener(path, &failure) : openSongFrames(path, &failure);
    if (!reader)
        return { std::nullopt, failure.reason.isEmpty() ? QStringLiteral("cannot be opened") : failure.reason,
                 failure.fileAtFault };
    return analyzeSongFrames(*reader, range, keepGoing);
}
