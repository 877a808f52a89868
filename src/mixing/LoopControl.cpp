/*
 * Holds two time marks, a looping flag and the lamp states, and passes the lamps to a callback.
 * OnStartLoop must come before OnEndLoop, which sets the flag and starts the blink timer. From
 * then on JumpTarget answers position queries without changing anything, until OnClearLoop resets
 * marks, flag and lamps.
 */
#include "mixing/LoopControl.h"

LoopControl::LoopControl(Clock& clock, std::function<void(const LoopLamps&)> show)
    : m_clock(clock)
    , m_show(std::move(show))
{
}

LoopControl::~LoopControl()
{
    StopBlink();
}

void LoopControl::OnStartLoop(bool playerOn, int positionMs)
{
    if (!playerOn)
        return;
    m_nLoopStart = positionMs;
    m_lamps.startLit = true;
    Show();
}

std::optional<std::uint32_t> LoopControl::OnEndLoop(bool playerOn, int positionMs)
{
    if (!playerOn)
        return std::nullopt;
    if (m_nLoopStart == -1) {
        // An end without a start leaves no loop; the lamps stay as they are.
        m_nLoopEnd = -1;
        m_bLooping = false;
        return std::nullopt;
    }
    m_lamps.endLit = true;
    Show();
    // Pressed again while looping: the end moves and the blink keeps its rhythm.
    if (m_blinkTimer == 0)
        m_blinkTimer = m_clock.startTimer(kBlinkPeriodMs, [this] { OnBlink(); });
    m_nLoopEnd = positionMs;
    m_bLooping = true;
    return static_cast<std::uint32_t>(m_nLoopStart);
}

void LoopControl::OnClearLoop()
{
    StopBlink();
    m_bLooping = false;
    m_nLoopStart = -1;
    m_nLoopEnd = -1;
    m_lamps = LoopLamps {};
    Show();
}

std::optional<std::uint32_t> LoopControl::JumpTarget(std::int64_t positionMs, std::uint32_t durationMs) const
{
    // With marks at 10000 and 20000 ms, position 20000 or later gives 10000, unless the song lasts
    // 10000 ms or less. The flag is tested first, so the cast does not meet the unset −1.
    if (!m_bLooping || positionMs < m_nLoopEnd || static_cast<std::uint32_t>(m_nLoopStart) >= durationMs)
        return std::nullopt;
    return static_cast<std::uint32_t>(m_nLoopStart);
}

void LoopControl::OnBlink()
{
    const bool wasOn = m_bLoopBlink;
    m_bLoopBlink = !wasOn;
    m_lamps.loopBright = !wasOn;
    Show();
}

void LoopControl::StopBlink()
{
    if (m_blinkTimer != 0) {
        m_clock.stopTimer(m_blinkTimer);
        m_blinkTimer = 0;
    }
}

void LoopControl::Show()
{
    if (m_show)
        m_show(m_lamps);
}
