#include "audio/Voice.h"

namespace {

// A stage for rates within a factor of 16 of the card's (from 2.8 kHz to 705.6 kHz at
// 44.1 kHz); the variable converter alone plays anything further off.
std::unique_ptr<CardRateStage> stageFor(const PcmFormat& f, std::uint32_t cardRate)
{
    if (f.rate == cardRate || f.rate * 16ull < cardRate || cardRate * 16ull < f.rate)
        return nullptr;
    auto stage = std::make_unique<CardRateStage>(f.rate, cardRate, f.channels);
    return stage->ok() ? std::move(stage) : nullptr;
}

} // namespace

Voice::Voice(const PcmFormat& f, PcmBytes sz, bool loop, bool stream, std::uint32_t cardRate)
    : format(f)
    , size(sz)
    , sizeFrames(f.bytesToFrames(sz))
    , looping(loop)
    , streaming(stream)
    , bytes(std::make_unique<std::uint8_t[]>(sz))
    , rateStage(stageFor(f, cardRate))
    , frequency(f.rate)
{
    // The fastest band-limited converter: about 97 dB signal to noise over 80 % of the
    // band, a few tens of frames of look-ahead, cheap enough for four voices per period.
    int error = 0;
    resampler = src_new(SRC_SINC_FASTEST, f.channels, &error);
}

Voice::~Voice()
{
    if (resampler)
        src_delete(resampler);
}
