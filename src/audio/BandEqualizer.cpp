/*
 * Runs interleaved audio in place through a chain of second-order filters, made from the bands
 * that are not flat. prepare and setRecord both end in rebuild, which recomputes the chain and
 * clears its history; process then carries that history from block to block, so consecutive calls
 * join without a break.
 */
#include "audio/BandEqualizer.h"

#include <cmath>
#include <numbers>

namespace {

struct Coefficients {
    double b0, b1, b2, a1, a2;
};

// The second-order sections of the audio EQ cookbook (peak and shelves, shelf slope 1),
// normalised so that a0 is 1.
Coefficients design(int band, double gainDb, double rate)
{
    // Bands are rate / 64 wide: at 44100 Hz that is about 689 Hz, which puts the centre of band 1
    // at 1.5 widths, about 1034 Hz, with a q of 1.5.
    const double width = rate / 64.0;
    // The square root of the linear gain, as the formulas expect: +6 dB gives about 1.41.
    const double a = std::pow(10.0, gainDb / 40.0);
    if (band == 0 || band == kEqualizerBands - 1) {
        const bool low = band == 0;
        const double w0 = 2 * std::numbers::pi * (low ? width : (kEqualizerBands - 1) * width) / rate;
        const double cs = std::cos(w0);
        const double alpha = std::sin(w0) / 2 * std::sqrt(2.0);
        const double k = 2 * std::sqrt(a) * alpha;
        // Flipping the sign turns the low shelf's formulas into the high shelf's.
        const double sign = low ? 1 : -1;
        const double b0 = a * ((a + 1) - sign * (a - 1) * cs + k);
        const double b1 = sign * 2 * a * ((a - 1) - sign * (a + 1) * cs);
        const double b2 = a * ((a + 1) - sign * (a - 1) * cs - k);
        const double a0 = (a + 1) + sign * (a - 1) * cs + k;
        const double a1 = -sign * 2 * ((a - 1) + sign * (a + 1) * cs);
        const double a2 = (a + 1) + sign * (a - 1) * cs - k;
        return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
    }
    const double centre = (band + 0.5) * width;
    const double w0 = 2 * std::numbers::pi * centre / rate;
    const double q = centre / width;
    const double alpha = std::sin(w0) / (2 * q);
    const double cs = std::cos(w0);
    const double a0 = 1 + alpha / a;
    return { (1 + alpha * a) / a0, -2 * cs / a0, (1 - alpha * a) / a0, -2 * cs / a0, (1 - alpha / a) / a0 };
}

} // namespace

void BandEqualizer::prepare(std::uint32_t rate, int channels)
{
    m_rate = rate;
    m_channels = channels == 1 ? 1 : 2;
    rebuild();
}

void BandEqualizer::setRecord(const EqualizerRecord& record)
{
    m_record = record;
    rebuild();
}

void BandEqualizer::rebuild()
{
    // Both channels get a filter for a band that either side changes, so the two stay
    // in step (a flat side's filter passes its audio unchanged).
    m_active = 0;
    for (int band = 0; band < kEqualizerBands; ++band) {
        const int left = m_record[std::size_t(band)];
        const int right = m_record[std::size_t(kEqualizerBands + band)];
        // For mono only the left values, the first half of the record, decide whether a band is
        // used.
        if (left == 0 && (right == 0 || m_channels == 1))
            continue;
        for (int c = 0; c < 2; ++c) {
            const int value = c == 0 ? left : right;
            // Filters are packed by m_active, not by band number, so process loops over the used
            // ones only.
            Biquad& f = m_filters[std::size_t(c)][std::size_t(m_active)];
            const Coefficients k = design(band, 20.0 * std::log10(equalizerBandGain(std::int8_t(value))), double(m_rate));
            f = Biquad { k.b0, k.b1, k.b2, k.a1, k.a2, 0, 0, 0, 0 };
        }
        ++m_active;
    }
}

void BandEqualizer::process(float* frames, std::int64_t n)
{
    for (int c = 0; c < m_channels; ++c) {
        for (int i = 0; i < m_active; ++i) {
            Biquad& f = m_filters[std::size_t(c)][std::size_t(i)];
            for (std::int64_t s = 0; s < n; ++s) {
                float& v = frames[s * m_channels + c];
                const double x = v;
                // The history holds the last two inputs and outputs in double; the result goes
                // back into the frame, where the next filter reads it.
                const double y = f.b0 * x + f.b1 * f.x1 + f.b2 * f.x2 - f.a1 * f.y1 - f.a2 * f.y2;
                f.x2 = f.x1;
                f.x1 = x;
                f.y2 = f.y1;
                f.y1 = y;
                v = float(y);
            }
        }
    }
}
