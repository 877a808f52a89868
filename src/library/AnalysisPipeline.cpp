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

// The beat is found in the mono mix brought down to about 5.5 kHz: kicks, snares and the
// attacks of most instruments lie below it, and the onset detector's transforms cost an
// eighth of what they would at 44.1 kHz (at full rate they alone took three times the
// decoding).  The decimation averages groups of samples: crude as a filter, but all it
// feeds is a measure of change from one 11.6 ms hop to the next.
constexpr int kBeatRate = 5512;
int beatDecimation(int rate)
{
    return std::max(1, rate / kBeatRate);
}
constexpr uint_t kOnsetHop = 64;    // 11.6 ms at 5.5 kHz
constexpr uint_t kOnsetWindow = 128;

// Beat candidates: aubio's onsets, each weighed by the strongest onset-detection value
// near it.  aubio's threshold adapts to the music around it, so a held tone, whose
// spectrum wavers with the coding, still gives onsets, and evenly spaced ones (the MP3
// frames): those are told from hits by their strength against the song's typical
// detection value.  Measured: a tone's onsets reach twice it, drum hits a hundred times.
constexpr double kMinOnsetStrength = 3.0;
constexpr uint_t kOnsetDelayHops = 3;
class OnsetStage {
public:
    // rate: of the samples given (the decimated mono mix).
    explicit OnsetStage(double rate)
        : m_rate(rate)
        , m_hop(kOnsetHop)
    {
        {
            std::lock_guard<std::mutex> lock(fftwPlannerLock());
            m_onset.reset(new_aubio_onset("specflux", kOnsetWindow, m_hop, uint_t(std::lround(rate))));
        }
        // aubio's default delay puts sharp attacks early; this puts them on time
        // (measured on generated drums).
        if (m_onset)
            aubio_onset_set_delay(m_onset.get(), kOnsetDelayHops * m_hop);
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

    double m_rate;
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
    explicit LowBandStage(double rate)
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
        // A block's samples run by in one stretch of the interleaved frames: a plain loop
        // over them, which the compiler can vectorise.
        while (n > 0) {
            const std::size_t take = std::min(n, std::size_t(m_blockFrames - m_fill));
            const std::size_t samples = take * std::size_t(m_channels);
            float sum = 0.0f;
            float peak = m_peak;
            for (std::size_t i = 0; i < samples; ++i) {
                sum += frames[i] * frames[i];
                peak = std::max(peak, std::abs(frames[i]));
            }
            m_sum += sum;
            m_peak = peak;
            m_fill += int(take);
            frames += samples;
            n -= take;
            if (m_fill == m_blockFrames)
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

    const int decimation = beatDecimation(rate);
    const double beatRate = double(rate) / decimation;
    OnsetStage onsets(beatRate);
    // The sample peak comes from the level blocks, which look at every sample anyway.
    std::unique_ptr<ebur128_state, EburDeleter> loudness(
        ebur128_init(unsigned(channels), static_cast<unsigned long>(rate), EBUR128_MODE_I));
    if (!onsets.valid() || !loudness)
        return { std::nullopt, QStringLiteral("out of memory"), false };
    // A mono song plays on both speakers: it is as loud as the same sound on two channels.
    if (channels == 1)
        ebur128_set_channel(loudness.get(), 0, EBUR128_DUAL_MONO);
    BlockStage blocks(rate, channels);
    LowBandStage lowBand(beatRate);

    std::vector<float> frames(kChunkFrames * size_t(channels));
    std::vector<float> beat(kChunkFrames / size_t(decimation) + 1);
    float sum = 0.0f; // the decimation's running group
    int inGroup = 0;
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
        // The mono mix, decimated.
        std::size_t m = 0;
        const float scale = 1.0f / float(decimation * channels);
        for (std::size_t i = 0; i < n; ++i) {
            for (int c = 0; c < channels; ++c)
                sum += frames[i * size_t(channels) + size_t(c)];
            if (++inGroup == decimation) {
                beat[m++] = sum * scale;
                sum = 0.0f;
                inGroup = 0;
            }
        }
        onsets.add(beat.data(), m);
        lowBand.add(beat.data(), m);
    }
    blocks.finish();

    AnalysisResult r;
    r.duration = double(total) / rate;
    // Blocks are whole frames: at 22.05 kHz a "10 ms" block is 221 frames, 10.02 ms.
    const AudibleSpan span = findAudibleSpan(blocks.power(), double(blocks.blockFrames()) / rate);
    r.start = span.start;
    r.end = std::min(span.end, r.duration);
    r.overview = makeWaveformOverview(blocks.power(), blocks.peak());

    double lufs = -HUGE_VAL;
    if (ebur128_loudness_global(loudness.get(), &lufs) == EBUR128_SUCCESS && std::isfinite(lufs))
        r.loudness = lufs;
    const float peak = blocks.peak().empty() ? 0.0f : *std::max_element(blocks.peak().begin(), blocks.peak().end());
    if (peak > 0.0f)
        r.peak = 20.0 * std::log10(double(peak));

    if (!r.silent()) {
        const std::vector<BeatCandidate> candidates = onsets.candidates();
        const std::vector<float> rise = lowBand.rise();
        const BeatGrid grid = fitBeatGrid(candidates, r.start, r.end, range,
                                          { rise, double(lowBand.blockFrames()) / beatRate });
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
