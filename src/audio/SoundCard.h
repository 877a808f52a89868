#pragma once
// One open sound card: its mixer and the output that pulls the mix (a PortAudio stream,
// or a clock worker for the null and wav cards).  Shared by the devices and buffers on
// the card; the output is stopped before the mixer goes away.

#include "audio/CardMixer.h"

#include <QString>

#include <atomic>
#include <memory>

// What pulls a card's mix.  Destroying it stops the pulling; after that the mixer is
// not called again.
class CardOutput {
public:
    virtual ~CardOutput() = default;
    // Hands on what was pulled but is still held in memory (a wav card's file pieces);
    // nothing for a device.  Any thread but the audio thread.
    virtual void flush() {}
};

class SoundCard {
public:
    SoundCard(const QString& id, const PcmFormat& format);
    ~SoundCard();
    SoundCard(const SoundCard&) = delete;
    SoundCard& operator=(const SoundCard&) = delete;

    const QString& id() const { return m_id; }
    CardMixer& mixer() { return m_mixer; }
    void setOutput(std::unique_ptr<CardOutput> output) { m_output = std::move(output); }
    void flushOutput()
    {
        if (m_output)
            m_output->flush();
    }

    // Set by the output when the card stopped taking audio (device gone, file error).
    // Any thread, the audio thread included.
    void markFailed() noexcept { m_failed.store(true); }
    bool failed() const { return m_failed.load(); }

private:
    QString m_id;
    CardMixer m_mixer;
    std::atomic<bool> m_failed { false };
    std::unique_ptr<CardOutput> m_output; // declared last: stopped first
};
