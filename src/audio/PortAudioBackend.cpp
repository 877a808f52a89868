// Real sound cards through PortAudio: one callback-mode output stream per card, 16-bit
// stereo, at 44.1 kHz when the device takes it and at its own default rate otherwise.

#include "audio/AudioBackend.h"
#include "audio/SoundCard.h"

#include <QDebug>

#include <portaudio.h>

namespace {

// Small but safe on a loaded desktop: PortAudio rounds this to what the host allows.
constexpr double kLatencySeconds = 0.02;

// One reference to the PortAudio library; PortAudio counts initialisations itself.
class PortAudioLibrary {
public:
    PortAudioLibrary()
        : m_ok(Pa_Initialize() == paNoError)
    {
    }
    ~PortAudioLibrary()
    {
        if (m_ok)
            Pa_Terminate();
    }
    PortAudioLibrary(const PortAudioLibrary&) = delete;
    PortAudioLibrary& operator=(const PortAudioLibrary&) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_ok;
};

QString stableId(PaDeviceIndex index)
{
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    const PaHostApiInfo* host = info ? Pa_GetHostApiInfo(info->hostApi) : nullptr;
    if (!info || !host)
        return QString();
    return QString::fromUtf8(host->name) + QLatin1Char('/') + QString::fromUtf8(info->name);
}

class PortAudioOutput final : public CardOutput {
public:
    PortAudioOutput(std::shared_ptr<PortAudioLibrary> library, PaStream* stream)
        : m_library(std::move(library))
        , m_stream(stream)
    {
    }
    ~PortAudioOutput() override
    {
        // Abort rather than stop: it does not wait for queued audio, and returns even
        // when the device has gone away.
        Pa_AbortStream(m_stream);
        Pa_CloseStream(m_stream);
    }

private:
    std::shared_ptr<PortAudioLibrary> m_library; // keeps PortAudio up while the stream exists
    PaStream* m_stream;
};

int streamCallback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                   PaStreamCallbackFlags, void* user)
{
    static_cast<SoundCard*>(user)->mixer().mix(static_cast<std::int16_t*>(output), PcmFrames(frames));
    return paContinue;
}

void streamFinished(void* user)
{
    // The stream ended without being asked to (the device went away): nothing feeds the
    // card any more; buffers on it simply stop advancing.
    static_cast<SoundCard*>(user)->markFailed();
}

class PortAudioBackend final : public AudioBackend {
public:
    PortAudioBackend()
        : m_library(std::make_shared<PortAudioLibrary>())
    {
        if (!m_library->ok())
            qDebug() << "PortAudio could not be initialised; no sound card is available";
    }

    QList<SoundDeviceEntry> devices() const override
    {
        QList<SoundDeviceEntry> list { { QStringLiteral("Primary Sound Driver"), QString() } };
        if (!m_library->ok())
            return list;
        const PaDeviceIndex count = Pa_GetDeviceCount();
        for (PaDeviceIndex i = 0; i < count; ++i) {
            const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
            if (info && info->maxOutputChannels > 0)
                list.append({ QString::fromUtf8(info->name), stableId(i) });
        }
        return list;
    }

    std::shared_ptr<SoundCard> open(const SoundDeviceEntry& entry) override
    {
        if (!m_library->ok())
            return nullptr;
        PaDeviceIndex device = paNoDevice;
        if (entry.id.isEmpty()) {
            device = Pa_GetDefaultOutputDevice();
        } else {
            for (PaDeviceIndex i = 0, n = Pa_GetDeviceCount(); i < n && device == paNoDevice; ++i) {
                if (stableId(i) == entry.id)
                    device = i;
            }
        }
        const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
        if (!info || info->maxOutputChannels < 2)
            return nullptr;

        PaStreamParameters params {};
        params.device = device;
        params.channelCount = 2;
        params.sampleFormat = paInt16;
        params.suggestedLatency = std::max(kLatencySeconds, info->defaultLowOutputLatency);
        PcmFormat format = kCardFormat;
        if (Pa_IsFormatSupported(nullptr, &params, format.rate) != paFormatIsSupported)
            format.rate = std::uint32_t(info->defaultSampleRate);

        auto card = std::make_shared<SoundCard>(entry.id, format);
        PaStream* stream = nullptr;
        PaError err = Pa_OpenStream(&stream, nullptr, &params, format.rate, paFramesPerBufferUnspecified, paNoFlag,
                                    streamCallback, card.get());
        if (err != paNoError) {
            qDebug() << "PortAudio could not open" << entry.description << ":" << Pa_GetErrorText(err);
            return nullptr;
        }
        Pa_SetStreamFinishedCallback(stream, streamFinished);
        err = Pa_StartStream(stream);
        if (err != paNoError) {
            qDebug() << "PortAudio could not start" << entry.description << ":" << Pa_GetErrorText(err);
            Pa_CloseStream(stream);
            return nullptr;
        }
        card->setOutput(std::make_unique<PortAudioOutput>(m_library, stream));
        return card;
    }

private:
    std::shared_ptr<PortAudioLibrary> m_library;
};

} // namespace

std::unique_ptr<AudioBackend> makePortAudioBackend()
{
    return std::make_unique<PortAudioBackend>();
}
