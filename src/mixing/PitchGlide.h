#pragma once
// The glide of the current deck back to its song's own rate after a pitch-matched mix:
// every 100 ms the bend moves 10 (0.1 %) toward 0, in 4 x |BPM difference| steps.
//
// Thread: user-interface thread (its timer runs there).

#include "platform/Clock.h"

struct AppSettings;
class MixHost;

class PitchGlide {
public:
    PitchGlide(Clock& clock, MixHost& host, const AppSettings& settings);
    ~PitchGlide();
    PitchGlide(const PitchGlide&) = delete;
    PitchGlide& operator=(const PitchGlide&) = delete;

    // Starts from a bend of 40 x bpmDiff when the PitchMatch option is on; a glide
    // already running is replaced.
    void StartPitchGlide(int bpmDiff);
    // The same from a bend in 1/10000 of the song rate (a beat-matched song's speed).
    void StartFromBend(int bend);
    void Stop();

    int PitchBend() const { return m_nPitchBend; }
    bool Running() const { return m_timer != 0; }

private:
    void tick();

    Clock& m_clock;
    MixHost& m_host;
    const AppSettings& m_settings;
    TimerId m_timer = 0;
    int m_nPitchBend = 0; // 1/10000 of the song rate
};
