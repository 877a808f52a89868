// The sample-rate converters a card mixer can use, side by side: speed, and the three
// measures of quality that tell them apart.
//
//   pass-band ripple: the spread, in dB, of the gain of steady tones from 20 Hz to 90 % of
//                     the lower of the two Nyquist frequencies (19.8 kHz at 44.1 kHz);
//   stop-band rejection: the least attenuation, in dB, of what must not reach the output:
//                     going down in rate, tones between the output's Nyquist frequency and
//                     the input's; going up, the images of tones below the input's Nyquist
//                     frequency (1 % of either band edge left out);
//   swept-tone aliasing: a linear sweep over the whole input band, cut into windowed
//                     blocks; in each block, the power away from where the tone should be,
//                     against the block's power (the worst block, in dB).  Blocks whose
//                     tone is within the transition band (90 % to 101 % of the lower Nyquist
//                     frequency) are not counted.
//
// Speed is the output frames per second of a stereo stream converted in blocks of 1024
// frames, as the mixer feeds it, in this thread's CPU time (which other processes on the
// machine disturb less than the wall clock), printed against today's converter
// (libsamplerate's fastest sinc) in the same run.  "pitch" is a 44.1 kHz song played 2 % fast, and
// "pitch glide" the same with the ratio moved on every block, as the pitch slider and a
// pitch-matched mix's glide do: only converters that take a variable ratio run it.
//
// Usage: bench_resampler [quick] [all]   (quick: speed only; all: every quality of both
// libraries, not only today's converter and the two of libsoxr's the mixer could use)

#include <samplerate.h>
#include <soxr.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr long kBlock = 1024;

// One converter: interleaved stereo floats in and out.
class Converter {
public:
    virtual ~Converter() = default;
    // Converts what it can; used and made are frames.
    virtual bool process(const float* in, long inFrames, long& used, float* out, long outFrames, long& made) = 0;
    // Output frames per input frame; only variable converters take a new one.
    virtual bool setRatio(double ratio) = 0;
};

class SincConverter final : public Converter {
public:
    SincConverter(int type, double ratio)
        : m_ratio(ratio)
    {
        int error = 0;
        m_state = src_new(type, 2, &error);
    }
    ~SincConverter() override { src_delete(m_state); }
    bool process(const float* in, long inFrames, long& used, float* out, long outFrames, long& made) override
    {
        SRC_DATA d {};
        d.data_in = in;
        d.input_frames = inFrames;
        d.data_out = out;
        d.output_frames = outFrames;
        d.src_ratio = m_ratio;
        const bool ok = src_process(m_state, &d) == 0;
        used = d.input_frames_used;
        made = d.output_frames_gen;
        return ok;
    }
    bool setRatio(double ratio) override
    {
        m_ratio = ratio;
        return src_set_ratio(m_state, ratio) == 0;
    }

private:
    SRC_STATE* m_state = nullptr;
    double m_ratio;
};

class SoxrConverter final : public Converter {
public:
    // variable: the variable-rate mode, which takes a new ratio up to maxIoRatio.
    SoxrConverter(unsigned long recipe, bool variable, double ratio, double maxIoRatio = 4)
        : m_variable(variable)
    {
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t q = soxr_quality_spec(recipe, variable ? SOXR_VR : 0);
        const soxr_runtime_spec_t rt = soxr_runtime_spec(1);
        soxr_error_t error = nullptr;
        m_state = variable ? soxr_create(maxIoRatio, 1, 2, &error, &io, &q, &rt)
                           : soxr_create(1.0, ratio, 2, &error, &io, &q, &rt);
        if (error) {
            std::fprintf(stderr, "soxr: %s\n", error);
            std::exit(1);
        }
        if (variable)
            soxr_set_io_ratio(m_state, 1.0 / ratio, 0);
    }
    ~SoxrConverter() override { soxr_delete(m_state); }
    bool process(const float* in, long inFrames, long& used, float* out, long outFrames, long& made) override
    {
        size_t idone = 0;
        size_t odone = 0;
        const soxr_error_t e = soxr_process(m_state, in, size_t(inFrames), &idone, out, size_t(outFrames), &odone);
        used = long(idone);
        made = long(odone);
        return e == nullptr;
    }
    bool setRatio(double ratio) override
    {
        return m_variable && soxr_set_io_ratio(m_state, 1.0 / ratio, 0) == nullptr;
    }

private:
    soxr_t m_state = nullptr;
    bool m_variable;
};

struct Candidate {
    const char* name;
    bool variable;
    std::function<std::unique_ptr<Converter>(double ratio)> make;
};

// Today's converter first: the speeds are printed against it.  all: the other qualities
// of both libraries too.
std::vector<Candidate> candidates(bool all)
{
    if (!all)
        return {
            { "libsamplerate fastest sinc", true,
              [](double r) { return std::make_unique<SincConverter>(SRC_SINC_FASTEST, r); } },
            { "soxr HQ", false, [](double r) { return std::make_unique<SoxrConverter>(SOXR_HQ, false, r); } },
            { "soxr HQ variable", true,
              [](double r) { return std::make_unique<SoxrConverter>(SOXR_HQ, true, r); } },
        };
    return {
        { "libsamplerate fastest sinc", true,
          [](double r) { return std::make_unique<SincConverter>(SRC_SINC_FASTEST, r); } },
        { "libsamplerate medium sinc", true,
          [](double r) { return std::make_unique<SincConverter>(SRC_SINC_MEDIUM_QUALITY, r); } },
        { "soxr LQ", false, [](double r) { return std::make_unique<SoxrConverter>(SOXR_LQ, false, r); } },
        { "soxr MQ", false, [](double r) { return std::make_unique<SoxrConverter>(SOXR_MQ, false, r); } },
        { "soxr HQ", false, [](double r) { return std::make_unique<SoxrConverter>(SOXR_HQ, false, r); } },
        { "soxr VHQ", false, [](double r) { return std::make_unique<SoxrConverter>(SOXR_VHQ, false, r); } },
        { "soxr HQ variable", true, [](double r) { return std::make_unique<SoxrConverter>(SOXR_HQ, true, r); } },
    };
}

struct Case {
    const char* name;
    double inRate;
    double outRate;
};
constexpr Case kCases[] = {
    { "48 kHz song", 48000, 44100 },
    { "22.05 kHz song", 22050, 44100 },
    { "96 kHz song", 96000, 44100 },
    { "pitch +2 %", 44100 * 1.02, 44100 },
};

// Converts a whole stereo signal in blocks; the output has what came out (no flush).
// ratioAt, when given, sets the ratio before each block from the output position.
std::vector<float> convert(Converter& c, const std::vector<float>& in, double ratio,
                           const std::function<double(long)>& ratioAt = {})
{
    const long inFrames = long(in.size() / 2);
    std::vector<float> out(size_t(double(inFrames) * ratio * 1.1 + 4 * kBlock) * 2);
    const long outCap = long(out.size() / 2);
    long pos = 0;
    long made = 0;
    while (pos < inFrames && made + kBlock <= outCap) {
        if (ratioAt)
            c.setRatio(ratioAt(made));
        const long n = std::min(kBlock, inFrames - pos);
        long used = 0;
        long gen = 0;
        if (!c.process(in.data() + 2 * pos, n, used, out.data() + 2 * made, std::min(kBlock * 4, outCap - made), gen))
            break;
        pos += used;
        made += gen;
    }
    out.resize(size_t(made) * 2);
    return out;
}

std::vector<float> tone(double hz, double rate, long frames, double level = 0.5)
{
    std::vector<float> s(size_t(frames) * 2);
    for (long i = 0; i < frames; ++i)
        s[2 * size_t(i)] = s[2 * size_t(i) + 1] = float(level * std::sin(2 * kPi * hz * double(i) / rate));
    return s;
}

// The least-squares fit of a sine at hz (cycles per frame f) to the left channel of
// [from, to): its power, and the power of what is left.
struct Fit {
    double tonePower = 0;
    double restPower = 0;
};
Fit fitTone(const std::vector<float>& x, double f, long from, long to)
{
    double ss = 0, cc = 0, sc = 0, sy = 0, cy = 0, yy = 0;
    for (long i = from; i < to; ++i) {
        const double s = std::sin(2 * kPi * f * double(i));
        const double c = std::cos(2 * kPi * f * double(i));
        const double y = x[2 * size_t(i)];
        ss += s * s;
        cc += c * c;
        sc += s * c;
        sy += s * y;
        cy += c * y;
        yy += y * y;
    }
    const double det = ss * cc - sc * sc;
    const double a = (sy * cc - cy * sc) / det;
    const double b = (cy * ss - sy * sc) / det;
    const double n = double(to - from);
    Fit fit;
    fit.tonePower = (a * a * ss + 2 * a * b * sc + b * b * cc) / n;
    fit.restPower = std::max(0.0, yy / n - fit.tonePower);
    return fit;
}

double dB(double powerRatio)
{
    return 10 * std::log10(std::max(powerRatio, 1e-30));
}

struct Quality {
    double ripple = 0;
    double rejection = 1e9;
    double sweepAlias = -1e9;
};

// Steady tones: the gain across the pass band and the rejection of what must go.
void measureTones(const Candidate& cand, const Case& k, Quality& q)
{
    const double ratio = k.outRate / k.inRate;
    const double lowNyquist = std::min(k.inRate, k.outRate) / 2;
    const long frames = long(k.inRate * 0.5);
    const long from = long(double(frames) * ratio * 0.3);
    const long to = long(double(frames) * ratio * 0.9);
    const double inPower = 0.5 * 0.5 / 2;
    double lo = 1e9, hi = -1e9;
    const double passEnd = std::min(20000.0, 0.9 * lowNyquist);
    for (int i = 0; i <= 40; ++i) {
        const double hz = 20 * std::pow(passEnd / 20, i / 40.0);
        auto c = cand.make(ratio);
        const Fit fit = fitTone(convert(*c, tone(hz, k.inRate, frames), ratio), hz / k.outRate, from, to);
        const double g = dB(fit.tonePower / inPower);
        lo = std::min(lo, g);
        hi = std::max(hi, g);
    }
    q.ripple = hi - lo;
    // Down in rate: tones above the output's Nyquist frequency must vanish whole.  Up in
    // rate: a tone stays, and its image above the input's Nyquist frequency must vanish.
    const bool down = k.outRate < k.inRate;
    const double first = down ? 1.01 * k.outRate / 2 : 20;
    const double last = 0.99 * k.inRate / 2;
    for (int i = 0; i <= 30; ++i) {
        const double hz = first + (last - first) * i / 30.0;
        auto c = cand.make(ratio);
        const std::vector<float> out = convert(*c, tone(hz, k.inRate, frames), ratio);
        double unwanted;
        if (down) {
            double yy = 0;
            for (long j = from; j < to; ++j)
                yy += double(out[2 * size_t(j)]) * out[2 * size_t(j)];
            unwanted = yy / double(to - from);
        } else {
            unwanted = fitTone(out, hz / k.outRate, from, to).restPower;
        }
        q.rejection = std::min(q.rejection, -dB(unwanted / inPower));
    }
}

void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * kPi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

double besselI0(double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 60; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// A linear sweep over the input band; the output cut into Kaiser-windowed blocks (side
// lobes far below any converter's error), each block's stray power against its whole.
// ratioAt, when given, glides the ratio as the output goes on; the tone then lands at its
// input frequency times the nominal ratio over the ratio at that point.  A ratio moved in
// steps spreads the tone itself over some hundred Hz, so besideHz then widens what
// counts as the tone.
void measureSweep(const Candidate& cand, const Case& k, Quality& q, const std::function<double(long)>& ratioAt = {},
                  double besideHz = 0)
{
    const double ratio = k.outRate / k.inRate;
    const double seconds = 20;
    const long frames = long(k.inRate * seconds);
    const double f0 = 20;
    const double f1 = 0.99 * k.inRate / 2;
    std::vector<float> in(size_t(frames) * 2);
    for (long i = 0; i < frames; ++i) {
        const double t = double(i) / k.inRate;
        const double phase = 2 * kPi * (f0 * t + (f1 - f0) * t * t / (2 * seconds));
        in[2 * size_t(i)] = in[2 * size_t(i) + 1] = float(0.5 * std::sin(phase));
    }
    // Output position to input time: the ratio's integral, followed as the output goes.
    std::vector<double> inTime;
    auto c = cand.make(ratio);
    std::vector<float> out;
    if (ratioAt) {
        out = convert(*c, in, ratio, ratioAt);
        inTime.resize(out.size() / 2 + 1);
        double t = 0;
        for (size_t j = 0; j < inTime.size(); ++j) {
            inTime[j] = t;
            t += 1.0 / (ratioAt(long(j)) * k.inRate);
        }
    } else {
        out = convert(*c, in, ratio);
    }
    constexpr size_t kN = 8192;
    constexpr double kBeta = 24;
    std::vector<double> window(kN);
    for (size_t i = 0; i < kN; ++i) {
        const double r = 2.0 * double(i) / double(kN - 1) - 1;
        window[i] = besselI0(kBeta * std::sqrt(std::max(0.0, 1 - r * r))) / besselI0(kBeta);
    }
    const double binHz = k.outRate / double(kN);
    const double outNyquist = k.outRate / 2;
    const double lowNyquist = std::min(k.inRate, k.outRate) / 2;
    const long outFrames = long(out.size() / 2);
    std::vector<std::complex<double>> a(kN);
    for (long start = long(k.outRate * 0.5); start + long(kN) < outFrames - long(k.outRate * 0.5); start += long(kN / 4)) {
        // Where the tone is over the block (input frequency, and where it lands), with a
        // margin of 10 ms either side for the converter's delay.
        const auto inFreqAt = [&](long j) {
            const double t = ratioAt ? inTime[size_t(std::clamp<long>(j, 0, long(inTime.size()) - 1))]
                                     : double(j) / k.outRate;
            return f0 + (f1 - f0) * std::clamp(t, 0.0, seconds) / seconds;
        };
        const long margin = long(k.outRate * 0.01);
        const double fa = inFreqAt(start - margin);
        const double fb = inFreqAt(start + long(kN) + margin);
        const double pitchA = ratioAt ? ratio / ratioAt(start) : 1.0;
        const double pitchB = ratioAt ? ratio / ratioAt(start + long(kN)) : 1.0;
        const double landA = std::min(fa * pitchA, fa * pitchB);
        const double landB = std::max(fb * pitchA, fb * pitchB);
        if (landB >= 0.9 * lowNyquist && landA <= 1.01 * lowNyquist)
            continue; // in the transition band
        for (size_t i = 0; i < kN; ++i)
            a[i] = double(out[2 * (size_t(start) + i)]) * window[i];
        fft(a);
        double total = 0, stray = 0;
        const bool kept = landB < outNyquist;
        for (size_t b = 1; b < kN / 2; ++b) {
            const double p = std::norm(a[b]);
            total += p;
            const double hz = double(b) * binHz;
            const double beside = std::max(16 * binHz, besideHz);
            if (!kept || hz < landA - beside || hz > landB + beside)
                stray += p;
        }
        // A block whose tone must vanish is measured against the tone's power at full level.
        double reference = total;
        if (!kept) {
            double w2 = 0;
            for (double w : window)
                w2 += w * w;
            reference = 0.5 * 0.5 / 4 * w2 * double(kN);
        }
        q.sweepAlias = std::max(q.sweepAlias, dB(stray / reference));
    }
}

double threadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Output frames per second over 20 s of noise, best of three.
double speed(const Candidate& cand, const Case& k, bool glide)
{
    const double ratio = k.outRate / k.inRate;
    const long frames = long(k.inRate * 20);
    std::vector<float> in(size_t(frames) * 2);
    unsigned seed = 1;
    for (float& s : in) {
        seed = seed * 1664525u + 1013904223u;
        s = float(int(seed >> 8) - (1 << 23)) / float(1 << 24);
    }
    double best = 1e9;
    long made = 0;
    for (int run = 0; run < 3; ++run) {
        auto c = cand.make(ratio);
        const double t0 = threadSeconds();
        const std::vector<float> out = glide ? convert(*c, in, ratio, [&](long j) {
            return ratio * (1 + 0.01 * std::sin(double(j) / 44100));
        })
                                             : convert(*c, in, ratio);
        best = std::min(best, threadSeconds() - t0);
        made = long(out.size() / 2);
    }
    return double(made) / best;
}

} // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    bool every = false;
    for (int i = 1; i < argc; ++i) {
        quick = quick || std::strcmp(argv[i], "quick") == 0;
        every = every || std::strcmp(argv[i], "all") == 0;
    }
    const std::vector<Candidate> all = candidates(every);
    for (const Case& k : kCases) {
        std::printf("== %s (%.0f Hz to %.0f Hz)\n", k.name, k.inRate, k.outRate);
        std::printf("%-28s %12s %10s %10s %10s %10s\n", "converter", "Mframes/s", "/today", "ripple dB",
                    "reject dB", "sweep dB");
        double today = 0;
        for (const Candidate& cand : all) {
            const double fps = speed(cand, k, false);
            if (today == 0)
                today = fps;
            Quality q;
            if (!quick) {
                measureTones(cand, k, q);
                measureSweep(cand, k, q);
                std::printf("%-28s %12.1f %10.2f %10.3f %10.1f %10.1f\n", cand.name, fps / 1e6, fps / today, q.ripple,
                            q.rejection, q.sweepAlias);
            } else {
                std::printf("%-28s %12.1f %10.2f\n", cand.name, fps / 1e6, fps / today);
            }
        }
    }
    // The pitch slider moving: the ratio changes on every block.
    const Case& pitch = kCases[3];
    std::printf("== pitch glide (ratio moved on every block of %ld frames)\n", kBlock);
    double today = 0;
    for (const Candidate& cand : all) {
        if (!cand.variable)
            continue;
        const double fps = speed(cand, pitch, true);
        if (today == 0)
            today = fps;
        Quality q;
        if (!quick) {
            const double ratio = pitch.outRate / pitch.inRate;
            measureSweep(
                cand, pitch, q, [&](long j) { return ratio * (1 + 0.02 * std::sin(double(j) / 44100)); }, 1000);
        }
        std::printf("%-28s %12.1f %10.2f %10s %10s %10.1f\n", cand.name, fps / 1e6, fps / today, "", "",
                    quick ? 0.0 : q.sweepAlias);
    }
    return 0;
}
