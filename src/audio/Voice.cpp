#include "audio/Voice.h"

Voice::Voice(const PcmFormat& f, PcmBytes sz, bool loop, bool stream)
    : format(f)
    , size(sz)
    , sizeFrames(f.bytesToFrames(sz))
    , looping(loop)
    , streaming(stream)
    , bytes(std::make_unique<std::uint8_t[]>(sz))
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
