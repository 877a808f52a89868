#pragma once
// Output devices: one CSoundDevice per logical device (deck A, deck B, headphone,
// sample), opened on a sound card chosen by its identifier from the device list.
//
// Devices on the same card share that card's one output stream and mixer.  A device
// whose card cannot be opened shows the message of its name and stays with ok false;
// buffers created on it are never created.  Threads: user-interface thread.

#include <QString>

#include <memory>

class AudioSystem;
class MessageService;
class SoundCard;

class CSoundDevice {
public:
    // deviceId: the identifier of a device-list entry; empty selects the default card.
    // name: "Main", "Headphone" or "Sample"; chooses the message when the card fails.
    // reportFailure false: no message; the owner reports (CSoundOutput::FailureMessage).
    CSoundDevice(AudioSystem& audio, const QString& deviceId, const QString& name, bool reportFailure = true);
    ~CSoundDevice();
    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    const QString& Name() const { return m_strName; }
    const QString& DeviceId() const { return m_strDeviceId; }
    bool IsOk() const { return m_bOk; }
    // The card was opened but has stopped taking audio since (unplugged, its stream
    // ended by itself).  A new device on the same card identifier opens it afresh.
    bool CardLost() const;

    // For the buffers created on this device.  card() is null when the device is not ok.
    const std::shared_ptr<SoundCard>& card() const { return m_card; }
    MessageService& messages() const;

private:
    AudioSystem& m_audio;
    QString m_strDeviceId;
    QString m_strName;
    bool m_bOk = true;
    std::shared_ptr<SoundCard> m_card;
};

// The four device slots held by the main window.  A replaced device is released at once;
// buffers already created on it keep its card playing until they are destroyed.
class CSoundOutput {
public:
    enum class Slot { DeckA, DeckB, Headphone, Sample };

    explicit CSoundOutput(AudioSystem& audio);
    ~CSoundOutput();

    // Deck A "Main", deck B "Main", headphone "Headphone", sample "Sample".
    void CreateAll(const QString& mainCard, const QString& headphoneCard);
    // New deck A, deck B and sample devices on the main card.
    void RecreateMain(const QString& mainCard);
    // A new headphone device on the headphone card.
    void RecreateHeadphone(const QString& headphoneCard);

    // Off: devices that fail to open show no message each; FailureMessage() then names
    // them all in one text (on a machine without a usable card, one box, not four).
    void SetReportEachFailure(bool report) { m_bReportEachFailure = report; }
    // The failure texts of the devices that are not ok (the main devices' once), one
    // paragraph each; empty when every created device is ok.
    QString FailureMessage() const;

    // The device of a slot; null before CreateAll.  A channel takes it when it opens a song.
    CSoundDevice* device(Slot slot) const;
    CSoundDevice* DeckA() const { return device(Slot::DeckA); }
    CSoundDevice* DeckB() const { return device(Slot::DeckB); }
    CSoundDevice* Headphone() const { return device(Slot::Headphone); }
    CSoundDevice* Sample() const { return device(Slot::Sample); }

private:
    std::unique_ptr<CSoundDevice> make(const QString& card, const char* name) const;

    AudioSystem& m_audio;
    bool m_bReportEachFailure = true;
    std::unique_ptr<CSoundDevice> m_pDeckA;
    std::unique_ptr<CSoundDevice> m_pDeckB;
    std::unique_ptr<CSoundDevice> m_pHeadphone;
    std::unique_ptr<CSoundDevice> m_pSample;
};
