#include "mixing/CrossfadeCurves.h"

#include <array>

namespace {

// Outgoing knee and end, incoming start and knee.
constexpr std::array<CrossfadeCurves, crossfade::kPresetCount> kPresets { {
    { 69, 69, 73, 73 },   // 1 hard cut
    { 5, 69, 73, 135 },   // 2 fade out, then fade in, no overlap
    { 104, 139, 2, 40 },  // 3 next song rises early, current fades late
    { 38, 139, 1, 111 },  // 4 two long crossing ramps
    { 71, 71, 1, 135 },   // 5 slow fade in under the current song, cut at 71
    { 5, 139, 73, 73 },   // 6 long fade out, next song cut in at 73
} };

} // namespace

std::optional<CrossfadeCurves> crossfadePreset(int n)
{
    if (n < 1 || n > crossfade::kPresetCount)
        return std::nullopt;
    return kPresets[std::size_t(n - 1)];
}

std::optional<int> presetForCommand(int command)
{
    const int n = command - crossfade::kFirstPresetCommand + 1;
    if (n < 1 || n > crossfade::kPresetCount)
        return std::nullopt;
    return n;
}
