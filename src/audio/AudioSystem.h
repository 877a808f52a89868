#pragma once
// The audio back end and its open sound cards, owned by the main window.
//
// The back end is chosen by a text, normally the SPINHALL_AUDIO environment variable:
//   "portaudio" (or empty)  real sound cards through PortAudio;
//   "null"                  two silent cards that consume audio at the card's rate;
//   "wav:DIR"               the same cards, each writing its mix to "DIR/<entry>.wav".
// Null and wav cards pull their mix on the clock's workers, so under VirtualClock a test
// decides how much audio is played.
//
// Each card is opened once and shared (reference counted) by every device on it; a card
// lives as long as a device or a buffer uses it.  The clock and the message service must
// outlive the AudioSystem and every device and buffer made from it.

#include "audio/DeviceList.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>

class AudioBackend;
class Clock;
class MessageService;
class SoundCard;

class AudioSystem {
public:
    AudioSystem(const QString& backend, Clock& clock, MessageService& messages);
    // Over a back end of the caller's (tests wrap one to inject faults).
    AudioSystem(std::unique_ptr<AudioBackend> backend, Clock& clock, MessageService& messages);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The back end text from SPINHALL_AUDIO ("portaudio" when unset).
    static QString backendFromEnvironment();

    QList<SoundDeviceEntry> devices() const;
    // The card with this identifier, opened on first use; null when it cannot be opened
    // (an unknown identifier, a device that is gone, a back end that failed).
    // A card that has failed since it was opened is opened afresh.
    std::shared_ptr<SoundCard> openCard(const QString& id);
    // A wav card writes its file in pieces of a fraction of a second.  This writes out
    // what every open card has played so far, with exact sizes in the header, for a
    // reader of the file while the card plays (tests).  Real cards: nothing.
    void flushWavFiles();

    Clock& clock() const { return m_clock; }
    MessageService& messages() const { return m_messages; }

private:
    Clock& m_clock;
    MessageService& m_messages;
    std::unique_ptr<AudioBackend> m_backend;
    std::map<QString, std::weak_ptr<SoundCard>> m_cards;
};
