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

// wavDir empty: null cards; otherwise every card writes "<wavDir>/<description>.wav",
// or with wavCardId given only that card (the others are null cards).  writeBehind:
// the files are written on threads of their own (WavFileWriter), for the render.
std::unique_ptr<AudioBackend> makeClockBackend(Clock& clock, const QString& wavDir, const QString& wavCardId = {},
                                               bool writeBehind = false);
// Real cards; a PortAudio that fails to start lists only the primary driver, which
// then fails to open.
std::unique_ptr<AudioBackend> makePortAudioBackend();
