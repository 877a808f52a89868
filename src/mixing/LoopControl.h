#pragma once
// The loop control: repeats a stretch of the song on the main player.  "StartLoop" marks
// where the loop begins and "EndLoop" where it ends; from then on, whenever a deck's song
// reaches the end mark it goes back to the start mark, until "Clear".  The marks are times
// in the song (ms, the position slider's scale), not tied to one song: a loop left on
// applies at the same times to the next song as well.
//
// Three lamps show the state: the start mark's and the end mark's (green, lit once set),
// and the looping lamp (red), which blinks every 250 ms while the loop runs.
//
// Thread: user-interface thread (the button handlers, the deck timers and the blink timer).

#include "platform/Clock.h"

#include <cstdint>
#include <functional>
#include <optional>

// What the three lamps show.
struct LoopLamps {
    bool startLit = false;   // the start mark is set
    bool endLit = false;     // the end mark is set: the loop runs
    bool loopBright = false; // the bright phase of the looping lamp's blink
    bool operator==(const LoopLamps&) const = default;
};

class LoopControl {
public:
    static constexpr int kBlinkPeriodMs = 250;

    // show runs on every change of a lamp.
    LoopControl(Clock& clock, std::function<void(const LoopLamps&)> show);
    ~LoopControl();
    LoopControl(const LoopControl&) = delete;
    LoopControl& operator=(const LoopControl&) = delete;

    // "StartLoop" with the position slider at positionMs: marks the start, or moves it
    // while the loop runs.  Only once the main player has been started.
    void OnStartLoop(bool playerOn, int positionMs);
    // "EndLoop": marks the end and starts the loop.  Returns where the current deck goes
    // at once (the start mark), or nothing when no loop runs: the player was never
    // started, or there is no start mark (then no loop is left either).
    std::optional<std::uint32_t> OnEndLoop(bool playerOn, int positionMs);
    // "Clear", at any time: no marks, no loop, the lamps dark.
    void OnClearLoop();

    // The deck timers' test: where a deck whose song of durationMs is at positionMs goes
    // back to, if anywhere.  A loop whose start lies at or past the song's end does not
    // apply to that song: it plays to its end, so the set goes on.
    std::optional<std::uint32_t> JumpTarget(std::int64_t positionMs, std::uint32_t durationMs) const;

    int LoopStart() const { return m_nLoopStart; }
    int LoopEnd() const { return m_nLoopEnd; }
    bool IsLooping() const { return m_bLooping; }
    const LoopLamps& Lamps() const { return m_lamps; }

private:
    void OnBlink();
    void StopBlink();
    void Show();

    Clock& m_clock;
    std::function<void(const LoopLamps&)> m_show;
    int m_nLoopStart = -1; // ms, -1 when not set
    int m_nLoopEnd = -1;   // ms, -1 when not set
    bool m_bLooping = false;
    bool m_bLoopBlink = true; // alternates with each blink tick
    TimerId m_blinkTimer = 0;
    LoopLamps m_lamps;
};
