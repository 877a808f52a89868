/*
 * Turns a text into an audio back end and hands out its cards, one shared object per identifier.
 * The map holds weak pointers, so it does not keep a card alive by itself, and openCard and
 * flushWavFiles must lock an entry before using it.
 */
#include "audio/AudioSystem.h"

#include "audio/AudioBackend.h"
#include "audio/SoundCard.h"

#include <QDebug>

AudioSystem::AudioSystem(const QString& backend, Clock& clock, MessageService& messages)
    : m_clock(clock)
    , m_messages(messages)
{
    if (backend == QLatin1String("null")) {
        m_backend = makeClockBackend(clock, QString());
    } else if (backend.startsWith(QLatin1String("wav:")) && backend.size() > 4) {
        // A bare "wav:" names no directory, fails the size test and falls through to PortAudio.
        m_backend = makeClockBackend(clock, backend.mid(4));
    } else {
        if (!backend.isEmpty() && backend != QLatin1String("portaudio"))
            qDebug() << "Unknown audio back end" << backend << "- using PortAudio";
        m_backend = makePortAudioBackend();
    }
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend, Clock& clock, MessageService& messages)
    : m_clock(clock)
    , m_messages(messages)
    , m_backend(std::move(backend))
{
}

AudioSystem::~AudioSystem() = default;

QString AudioSystem::backendFromEnvironment()
{
    const QString value = qEnvironmentVariable("SPINHALL_AUDIO");
    return value.isEmpty() ? QStringLiteral("portaudio") : value;
}

QList<SoundDeviceEntry> AudioSystem::devices() const
{
    return m_backend->devices();
}

std::shared_ptr<SoundCard> AudioSystem::openCard(const QString& id)
{
    if (auto it = m_cards.find(id); it != m_cards.end()) {
        // A card that stopped taking audio is opened afresh: it may be back.
        if (auto card = it->second.lock(); card && !card->failed())
            return card;
    }
    for (const SoundDeviceEntry& entry : m_backend->devices()) {
        if (entry.id != id)
            continue;
        // A card that fails to open is not stored, so the next call tries again. A new card
        // replaces the expired or failed entry, while holders of the failed one keep theirs.
        auto card = m_backend->open(entry);
        if (card)
            m_cards[id] = card;
        return card;
    }
    return nullptr;
}

void AudioSystem::flushWavFiles()
{
    for (auto& [id, weak] : m_cards) {
        if (auto card = weak.lock())
            card->flushOutput();
    }
}

QList<SoundDeviceEntry> enumerateOutputDevices(const AudioSystem& audio)
{
    return audio.devices();
}
