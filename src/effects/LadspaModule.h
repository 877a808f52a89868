#pragma once
// One LADSPA plug-in of a library: a module the DJ can put into the main player's
// sound.  Init instantiates and activates it at a rate, Quit deactivates and cleans up;
// its control values can be changed at any time, also while it plays.
//
// It works on the decoder's 16-bit blocks: the samples become floats for the plug-in
// and come back clipped to 16 bits (what the plug-in makes of a sample that is not a
// number is silence).  A plug-in with one audio input and output runs one instance per
// channel; one with two of each runs once over left and right (a mono song feeds both
// inputs and hears their mean).  Any other plug-in gets each channel on every input and
// gives back its first output, one instance per channel.  A plug-in without an audio
// input or output leaves the sound as it is.
//
// Each deck carries its own lane (Lane(0), Lane(1)), with instances of its own, so both
// decks can run the module at once during a mix.  A lane is made again, on the
// user-interface thread, when its deck opens a song of another rate or channel count.
//
// Threads.  Init and Quit run on the user-interface thread while no decoder carries the
// module (the main player takes it off both decks first).  ModifySamples runs on a
// deck's worker, under that deck's lock; it takes the control values as they stand and
// never allocates.

#include "audio/DspFilter.h"
#include "effects/LadspaControls.h"

#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class LadspaLane;

class LadspaModule final : public DspFilter {
public:
    // descriptor belongs to a library that stays loaded while the module lives.
    explicit LadspaModule(const _LADSPA_Descriptor& descriptor);
    ~LadspaModule() override;
    LadspaModule(const LadspaModule&) = delete;
    LadspaModule& operator=(const LadspaModule&) = delete;

    QString Name() const;
    QString Maker() const;
    bool ProcessesAudio() const { return m_nAudioIn > 0 && m_nAudioOut > 0; }

    // The input control ports, in port order, and their values (clamped to the range).
    const std::vector<LadspaControl>& Controls() const { return m_controls; }
    float ControlValue(int control) const;
    void SetControlValue(int control, float value);

    // Instantiates and activates both lanes at rate (stereo until a deck says
    // otherwise).  False, and not initialised, when the plug-in refuses.
    bool Init(int rate);
    void Quit();
    bool IsInitialised() const { return m_bInitialised; }

    // The module as a filter is lane 0.
    int ModifySamples(std::int16_t* samples, int frames, int bitsPerSample, int channels, int rate) override;
    void Prepare(int rate, int channels) override;
    DspFilter* Lane(int lane) override;

private:
    friend class LadspaLane;

    const _LADSPA_Descriptor& m_descriptor;
    std::vector<unsigned long> m_audioIn;  // port indexes
    std::vector<unsigned long> m_audioOut;
    int m_nAudioIn = 0;
    int m_nAudioOut = 0;
    std::vector<LadspaControl> m_controls;
    std::unique_ptr<std::atomic<float>[]> m_values; // one per control
    std::array<std::unique_ptr<LadspaLane>, 2> m_lanes;
    bool m_bInitialised = false;
};
