#pragma once
// A source of sound cards: the PortAudio back end or the null/wav back end.

#include "audio/DeviceList.h"

#include <QList>
#include <QString>

#include <memory>

class Clock;
class SoundCard;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Entry 0 is "Primary Sound Driver" with an empty id, then the cards in order.
    virtual QList<SoundDeviceEntry> devices() const = 0;
    // Opens the card of an entry of devices(); null when it cannot be opened.
    virtual std::shared_ptr<SoundCard> open(const SoundDeviceEntry& entry) = 0;
};

// wavDir empty: null cards; otherwise every card writes "<wavDir>/<description>.wav".
std::unique_ptr<AudioBackend> makeClockBackend(Clock& clock, const QString& wavDir);
// Real cards; a PortAudio that fails to start lists only the primary driver, which
// then fails to open.
std::unique_ptr<AudioBackend> makePortAudioBackend();
