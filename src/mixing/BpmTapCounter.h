#pragma once
// The tap-tempo counter behind the BPM dialog: averages the tempo of every interval
// between taps since the last reset.
//
// Tap times come from the clock service (milliseconds, monotonic), so the count never
// breaks when the hour turns, and the first tap after opening only sets the reference.

#include <cstdint>

struct BpmDigits {
    int hundreds = 0;
    int tens = 0;
    int ones = 0;
    bool operator==(const BpmDigits&) const = default;
};

class BpmTapCounter {
public:
    // Intervals slower than this (longer than 1.2 s) start the count over.
    static constexpr int kSlowestBpm = 50;

    // A tap at time nowMs.
    void Tap(std::int64_t nowMs);
    // Reset: the sum and the count start over and the display shows 000; the average
    // and the reference tap are kept.
    void ResetTaps();

    // The last average shown (0 until an interval has been counted).
    int Average() const { return m_nAverage; }
    int Count() const { return m_nCount; }
    // What the three-digit display shows: the average, or 000 after a reset or when the
    // average is above 999.
    BpmDigits Display() const { return m_display; }

private:
    void ShowAverage();
    void showValue(int value);

    bool m_bHaveTap = false;
    std::int64_t m_nLastTap = 0;
    int m_nAverage = 0;
    int m_nCount = 0;
    std::int64_t m_nSum = 0; // wide: a held, repeating space bar adds thousands per second
    BpmDigits m_display;
};
