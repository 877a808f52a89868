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

TimeParts timeParts(std::uint32_t ms)
{
    return { static_cast<int>(ms / 60000), static_cast<int>((ms / 1000) % 60), static_cast<int>((ms % 1000) / 10) };
}

int remainingSeconds(std::uint32_t lengthMs, std::uint32_t elapsedMs)
{
    const TimeParts length = timeParts(lengthMs);
    const TimeParts elapsed = timeParts(elapsedMs);
    return (length.minutes * 60 + length.seconds) - (elapsed.minutes * 60 + elapsed.seconds);
}

} // namespace transport
