/*
 * Runs a LADSPA module in place over interleaved 16-bit samples. The module holds the port lists
 * and the control values; its two lanes each own separate plug-in instances and float buffers, so
 * the sound of one does not disturb the other. Init builds both lanes for stereo, Prepare rebuilds
 * a lane when the format changes, and Quit releases both. ModifySamples takes over the current
 * control values, then converts, runs and converts back in pieces. A lane that is not built for
 * the format it is given leaves the samples unchanged.
 */
#include "effects/LadspaModule.h"

#include <ladspa.h>

#include <algorithm>
#include <cmath>

namespace {

// Frames the plug-in is run over at a time: a decoded block (1152 frames for MPEG-1)
// goes through in two runs at most.
constexpr int kRunFrames = 1024;

std::int16_t toSample(float value)
{
    // A NaN would pass through the clamp, and its conversion to an integer is undefined.
    if (std::isnan(value))
        return 0;
    const float scaled = std::round(value * 32768.0f);
    // Full scale is lopsided: 1.0 scales to 32768 and is cut to 32767, while -1.0 fits as -32768.
    return std::int16_t(std::clamp(scaled, -32768.0f, 32767.0f));
}

} // namespace

// The instances one deck runs, with their sample buffers and control values.
class LadspaLane final : public DspFilter {
public:
    explicit LadspaLane(LadspaModule& module)
        : m_module(module)
        , m_descriptor(module.m_descriptor)
    {
    }
    ~LadspaLane() override { Release(); }

    // Instantiates, connects and activates the instances for this format.
    bool Build(int rate, int channels);
    void Release();

    void Prepare(int rate, int channels) override
    {
        // Does nothing until the module is initialised. If the rebuild fails, the lane has no
        // instances and the sound passes unchanged; its format stays 0, so the next Prepare tries
        // again.
        if (m_module.IsInitialised() && (rate != m_nRate || channels != m_nChannels))
            Build(rate, channels);
    }
    int ModifySamples(std::int16_t* samples, int frames, int bitsPerSample, int channels, int rate) override;

private:
    bool StereoLayout() const { return m_module.m_nAudioIn == 2 && m_module.m_nAudioOut == 2; }
    // Samples one instance needs for all its audio ports: two inputs and two outputs take 4 * 1024
    // = 4096.
    int Stride() const { return (m_module.m_nAudioIn + m_module.m_nAudioOut) * kRunFrames; }
    void Run(std::int16_t* samples, int frames);

    LadspaModule& m_module;
    const LADSPA_Descriptor& m_descriptor;
    int m_nRate = 0;
    int m_nChannels = 0;
    std::vector<LADSPA_Handle> m_instances;
    std::vector<LADSPA_Data> m_audio;      // per instance: its inputs, then its outputs
    std::vector<LADSPA_Data> m_controls;   // by port: the input controls the instances read
    std::vector<LADSPA_Data> m_controlOut; // by port: what they report (unused)
};

bool LadspaLane::Build(int rate, int channels)
{
    Release();
    if (!m_module.ProcessesAudio())
        return true; // nothing to run: the sound passes as it is
    if (rate <= 0 || channels <= 0)
        return false;
    // A module with two inputs and two outputs handles the song in one instance. Any other layout
    // gets one instance per channel, so a module with one input and one output runs twice for
    // stereo.
    const int count = StereoLayout() ? 1 : channels;
    // The three buffers get their full size before any port is connected. The instances keep raw
    // pointers into them, so they must not be resized while an instance lives.
    m_audio.assign(std::size_t(count) * std::size_t(Stride()), 0.0f);
    m_controls.assign(m_descriptor.PortCount, 0.0f);
    m_controlOut.assign(m_descriptor.PortCount, 0.0f);
    for (std::size_t i = 0; i < m_module.m_controls.size(); ++i)
        m_controls[m_module.m_controls[i].port] = m_module.m_values[i].load(std::memory_order_relaxed);

    for (int i = 0; i < count; ++i) {
        LADSPA_Handle handle = m_descriptor.instantiate(&m_descriptor, static_cast<unsigned long>(rate));
        if (!handle) {
            // Also undoes the instances already made: if the second fails, the first is
            // deactivated and cleaned up.
            Release();
            return false;
        }
        m_instances.push_back(handle);
        LADSPA_Data* audio = m_audio.data() + std::size_t(i) * std::size_t(Stride());
        for (unsigned long port = 0; port < m_descriptor.PortCount; ++port) {
            const LADSPA_PortDescriptor pd = m_descriptor.PortDescriptors[port];
            // All instances of the lane share one set of control inputs, so one write reaches
            // every channel.
            if (LADSPA_IS_PORT_CONTROL(pd))
                m_descriptor.connect_port(handle, port, LADSPA_IS_PORT_INPUT(pd) ? &m_controls[port] : &m_controlOut[port]);
        }
        // Inputs fill the first slots and outputs follow, in port order: for two of each, at
        // offsets 0, 1024, 2048 and 3072. Run finds its buffers by the same layout.
        int slot = 0;
        for (unsigned long port : m_module.m_audioIn)
            m_descriptor.connect_port(handle, port, audio + kRunFrames * slot++);
        for (unsigned long port : m_module.m_audioOut)
            m_descriptor.connect_port(handle, port, audio + kRunFrames * slot++);
        if (m_descriptor.activate)
            m_descriptor.activate(handle);
    }
    // Noted only after every instance is ready, so a failed build matches no format in
    // ModifySamples.
    m_nRate = rate;
    m_nChannels = channels;
    return true;
}

void LadspaLane::Release()
{
    // Instances go before the audio buffer is freed, since they hold pointers into it. With no
    // instances this only resets the fields, so it can be called repeatedly.
    for (LADSPA_Handle handle : m_instances) {
        if (m_descriptor.deactivate)
            m_descriptor.deactivate(handle);
        m_descriptor.cleanup(handle);
    }
    m_instances.clear();
    m_audio = {};
    m_nRate = 0;
    m_nChannels = 0;
}

int LadspaLane::ModifySamples(std::int16_t* samples, int frames, int bitsPerSample, int channels, int rate)
{
    // Run steps through the samples by m_nChannels, so a different channel count must not get past
    // this point.
    if (m_instances.empty() || bitsPerSample != 16 || channels != m_nChannels || rate != m_nRate)
        return frames;
    // Writes into the existing elements, which keeps the addresses the ports are connected to. A
    // changed control is heard from the next call on, not within a block.
    for (std::size_t i = 0; i < m_module.m_controls.size(); ++i)
        m_controls[m_module.m_controls[i].port] = m_module.m_values[i].load(std::memory_order_relaxed);
    // A block of 1152 frames runs as 1024 and then 128, so no run exceeds the buffers.
    for (int done = 0; done < frames; done += kRunFrames)
        Run(samples + std::size_t(done) * std::size_t(channels), std::min(kRunFrames, frames - done));
    return frames;
}

void LadspaLane::Run(std::int16_t* samples, int frames)
{
    const int channels = m_nChannels;
    const int inputs = m_module.m_nAudioIn;
    const bool stereo = StereoLayout();
    for (std::size_t i = 0; i < m_instances.size(); ++i) {
        LADSPA_Data* in = m_audio.data() + i * std::size_t(Stride());
        LADSPA_Data* out = in + std::size_t(inputs) * kRunFrames;
        for (int port = 0; port < inputs; ++port) {
            // Stereo layout: input n takes channel n (a mono song feeds both); otherwise
            // every input of instance i takes channel i.
            const int channel = stereo ? std::min(port, channels - 1) : int(i);
            LADSPA_Data* to = in + std::size_t(port) * kRunFrames;
            for (int f = 0; f < frames; ++f)
                to[f] = float(samples[f * channels + channel]) * (1.0f / 32768.0f);
        }
        m_descriptor.run(m_instances[i], static_cast<unsigned long>(frames));
        if (stereo && channels == 1) {
            // Both outputs are averaged into the single channel: 0.6 and 0.2 give 0.4.
            for (int f = 0; f < frames; ++f)
                samples[f] = toSample(0.5f * (out[f] + out[kRunFrames + f]));
        } else if (stereo) {
            for (int f = 0; f < frames; ++f) {
                samples[f * 2] = toSample(out[f]);
                samples[f * 2 + 1] = toSample(out[kRunFrames + f]);
            }
        } else {
            // Instance i writes only channel i, so the next instance still reads its own channel
            // untouched. Only the first output is used here.
            for (int f = 0; f < frames; ++f)
                samples[f * channels + int(i)] = toSample(out[f]);
        }
    }
}

// ---------------------------------------------------------------------------------------

LadspaModule::LadspaModule(const LADSPA_Descriptor& descriptor)
    : m_descriptor(descriptor)
{
    // Controls are numbered by their place in m_controls, not by port: if ports 0 and 1 are audio
    // and port 2 is a control input, that is control 0 with port 2. Control outputs join no list,
    // though Build still connects them.
    for (unsigned long port = 0; port < descriptor.PortCount; ++port) {
        const LADSPA_PortDescriptor pd = descriptor.PortDescriptors[port];
        if (LADSPA_IS_PORT_AUDIO(pd) && LADSPA_IS_PORT_INPUT(pd))
            m_audioIn.push_back(port);
        else if (LADSPA_IS_PORT_AUDIO(pd) && LADSPA_IS_PORT_OUTPUT(pd))
            m_audioOut.push_back(port);
        else if (LADSPA_IS_PORT_CONTROL(pd) && LADSPA_IS_PORT_INPUT(pd))
            m_controls.push_back(describeLadspaControl(descriptor, port));
    }
    m_nAudioIn = int(m_audioIn.size());
    m_nAudioOut = int(m_audioOut.size());
    // Entry i belongs to m_controls[i], and the lanes copy the values by that pairing.
    m_values = std::make_unique<std::atomic<float>[]>(m_controls.size());
    for (std::size_t i = 0; i < m_controls.size(); ++i)
        m_values[i].store(m_controls[i].initial);
    for (auto& lane : m_lanes)
        lane = std::make_unique<LadspaLane>(*this);
}

LadspaModule::~LadspaModule()
{
    Quit();
}

QString LadspaModule::Name() const
{
    return QString::fromUtf8(m_descriptor.Name ? m_descriptor.Name : "");
}

QString LadspaModule::Maker() const
{
    return QString::fromUtf8(m_descriptor.Maker ? m_descriptor.Maker : "");
}

float LadspaModule::ControlValue(int control) const
{
    return m_values[std::size_t(control)].load(std::memory_order_relaxed);
}

void LadspaModule::SetControlValue(int control, float value)
{
    // Clamped before it is stored, so the lanes can use the value as it is. Relaxed order is
    // enough because each value stands alone and announces no other data. The index is not
    // checked.
    m_values[std::size_t(control)].store(clampControl(m_controls[std::size_t(control)], value),
                                         std::memory_order_relaxed);
}

bool LadspaModule::Init(int rate)
{
    // Earlier instances go first, so calling Init again starts afresh. Afterwards either both
    // lanes are built or, on failure, neither is.
    Quit();
    m_bInitialised = true;
    for (auto& lane : m_lanes) {
        if (!lane->Build(rate, 2)) {
            Quit();
            return false;
        }
    }
    return true;
}

void LadspaModule::Quit()
{
    for (auto& lane : m_lanes)
        lane->Release();
    m_bInitialised = false;
}

int LadspaModule::ModifySamples(std::int16_t* samples, int frames, int bitsPerSample, int channels, int rate)
{
    // The module used as a filter is its lane 0: it shares instances and sound history with
    // Lane(0), while Lane(1) has its own.
    return m_lanes[0]->ModifySamples(samples, frames, bitsPerSample, channels, rate);
}

void LadspaModule::Prepare(int rate, int channels)
{
    m_lanes[0]->Prepare(rate, channels);
}

DspFilter* LadspaModule::Lane(int lane)
{
    // An index out of range gives the nearest lane, so 5 gives lane 1. The module keeps ownership.
    return m_lanes[std::size_t(std::clamp(lane, 0, 1))].get();
}
