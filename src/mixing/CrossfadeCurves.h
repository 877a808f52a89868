#pragma once
// The two crossfade curves and the six ready-made shapes.
//
// Coordinates are pixels of the crossfade panel, origin top left, y downwards.  Each
// curve is two straight segments; only the four x values move, every y is fixed:
//   outgoing (blue):  (0, 40) - (m_nOutKnee, 40) - (m_nOutEnd, 79)
//   incoming (red):   (m_nInStart, 79) - (m_nInKnee, 40) - (140, 40)
// Row 40 is full volume, row 79 silence.

#include <optional>

namespace crossfade {

inline constexpr int kTopRow = 40;     // full volume
inline constexpr int kBottomRow = 79;  // silence
inline constexpr int kGrabRow = 60;    // a press above it grabs a knee, below it an end point
inline constexpr int kRightX = 140;    // the fixed end of the incoming curve
inline constexpr int kPresetCount = 6;
inline constexpr int kDefaultPreset = 3;
// Menu commands of presets 1..6 are kFirstPresetCommand + n - 1 (32775..32780).
inline constexpr int kFirstPresetCommand = 32775;

// Limits a drag keeps (see CurveDrag.h).
inline constexpr int kOutKneeMin = 5;
inline constexpr int kOutKneeMax = 138;
inline constexpr int kOutEndMax = 139;
inline constexpr int kInKneeMax = 135;

} // namespace crossfade

struct CrossfadeCurves {
    int m_nOutKnee = 104;
    int m_nOutEnd = 139;
    int m_nInStart = 2;
    int m_nInKnee = 40;

    bool operator==(const CrossfadeCurves&) const = default;
};

// The curves of preset n (1..6); nothing for any other number.
std::optional<CrossfadeCurves> crossfadePreset(int n);

// Preset number of a menu command (32775..32780 -> 1..6); nothing for other commands.
std::optional<int> presetForCommand(int command);
