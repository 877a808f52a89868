/*
 * Slider position 0 turns 44100 Hz into 52920 Hz but displays as 16: the two scales differ.
 */
#include "app/player/TransportMath.h"

namespace transport {

int pitchFrequency(int songRate, int sliderPosition)
{
    return static_cast<int>(songRate + (kPitchCentre - sliderPosition) * songRate * 0.0001);
}

double pitchDisplay(int sliderPosition)
{
    return sliderPosition == kPitchCentre ? 0.0 : (kPitchCentre - sliderPosition) * 0.008;
}

} // namespace transport
