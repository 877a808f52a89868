#pragma once
// Times as the players' digit displays show them: minutes, seconds and hundredths of a
// position in ms, and the whole seconds left of a song.  Shared by the main player's
// deck timers and the headphone player's.

#include <cstdint>

namespace transport {

struct TimeParts {
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
    bool operator==(const TimeParts&) const = default;
};
TimeParts timeParts(std::uint32_t ms);

// Remaining whole seconds: the song's minutes and seconds less the elapsed ones
// (hundredths play no part).
int remainingSeconds(std::uint32_t lengthMs, std::uint32_t elapsedMs);

// What a remaining-time display shows: the remaining whole seconds as minutes and
// seconds, and the length's hundredths (that pair does not count down).
TimeParts remainingParts(std::uint32_t lengthMs, std::uint32_t elapsedMs);

} // namespace transport
