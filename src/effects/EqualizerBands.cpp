/*
 * Maps ten slider positions to a record of signed band values and back, both through one table of
 * band ends. Going forward, a slider's negated position fills its whole span in both channels.
 * Going back, only the first left band of each span is read, so differences inside a span or
 * between the channels are lost.
 */
#include "effects/EqualizerBands.h"

#include <algorithm>

namespace {

// One past the last band of each slider; each slider starts where the previous ends.
constexpr std::array<int, kEqSliderCount> kBandEnds { 1, 2, 3, 4, 5, 6, 7, 8, 10, kEqualizerBands };

constexpr std::array<const char*, kEqSliderCount> kLabels { "60", "170", "310", "600", "1k",
                                                             "3k", "6k",  "12k", "14k", "16k" };

} // namespace

EqBandSpan eqBandsOfSlider(int slider)
{
    const auto i = std::size_t(slider);
    // The slider must be 0 to 9; it is not checked. Slider 8 gives bands 8 up to, not including,
    // 10.
    return { slider == 0 ? 0 : kBandEnds[i - 1], kBandEnds[i] };
}

QString eqSliderLabel(int slider)
{
    return QString::fromLatin1(kLabels[std::size_t(slider)]);
}

EqualizerRecord eqRecordFromSliders(const EqSliderPositions& positions)
{
    EqualizerRecord record {};
    for (int slider = 0; slider < kEqSliderCount; ++slider) {
        // Clamping comes before the narrowing, so the value fits 8 bits: -80 becomes -50 and is
        // stored as 50.
        const auto value = std::int8_t(-std::clamp(positions[std::size_t(slider)], kEqSliderMin, kEqSliderMax));
        const EqBandSpan span = eqBandsOfSlider(slider);
        for (int band = span.first; band < span.end; ++band) {
            record[std::size_t(band)] = value;
            record[std::size_t(kEqualizerBands + band)] = value;
        }
    }
    return record;
}

EqSliderPositions eqSlidersFromRecord(const EqualizerRecord& record)
{
    EqSliderPositions positions {};
    for (int slider = 0; slider < kEqSliderCount; ++slider)
        positions[std::size_t(slider)] = -record[std::size_t(eqBandsOfSlider(slider).first)];
    return positions;
}
