/*
 * Turns each interval between taps into a whole-number tempo and shows the sum of these divided by
 * their count.
 */
#include "mixing/BpmTapCounter.h"

void BpmTapCounter::Tap(std::int64_t nowMs)
{
    const bool haveReference = m_bHaveTap;
    const std::int64_t previous = m_nLastTap;
    m_nLastTap = nowMs;
    m_bHaveTap = true;
    if (!haveReference)
        return;
    // Equal times would divide by zero below.
    if (nowMs == previous) {
        ResetTaps();
    } else {
        const std::int64_t bpm = 60000 / (nowMs - previous);
        // 1200 ms gives 50 and counts; 1201 ms gives 49 after integer division and resets.
        if (bpm >= kSlowestBpm) {
            m_nSum += bpm;
            ++m_nCount;
        } else {
            ResetTaps();
        }
    }
    ShowAverage();
}

void BpmTapCounter::ResetTaps()
{
    m_nSum = 0;
    m_nCount = 0;
    showValue(0);
}

void BpmTapCounter::ShowAverage()
{
    if (m_nCount == 0)
        return;
    m_nAverage = int(m_nSum / m_nCount);
    showValue(m_nAverage > 999 ? 0 : m_nAverage);
}

void BpmTapCounter::showValue(int value)
{
    m_display = { value / 100, value / 10 % 10, value % 10 };
}
