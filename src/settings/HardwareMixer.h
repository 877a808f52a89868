#pragma once
// The sound cards' own volumes as the main window's OUTPUT panel uses them: the list of
// mixers, the current mixer, its master and wave volumes, and the change events of the
// current mixer, which arrive through its poll descriptors on the event loop.
//
// The program only reads and writes the cards' volumes; it never stores them.
// Threads: user-interface thread.

#include "settings/MixerBackend.h"

#include <QList>
#include <QObject>

#include <cstdint>
#include <memory>

class MessageService;
class QSocketNotifier;

// The volume sliders are vertical with their maximum at the bottom: a position p stands
// for the value 65535 - p, so the top is loudest.  Percentages are truncated.
namespace mixervolume {
inline constexpr int kSliderMax = static_cast<int>(kMixerScaleMax);
inline constexpr int kTickInterval = kSliderMax / 20;
// One keyboard step, about one percent (negative: louder).
inline constexpr int kKeyStep = 655;

int positionFor(std::uint32_t value);
std::uint32_t valueFor(int position);
// What the display shows after reading a value from the card...
int percentOfValue(std::uint32_t value);
// ...and after the slider moved (by the user, a key, or a change event).
int percentOfPosition(int position);
} // namespace mixervolume

class HardwareMixer : public QObject {
    Q_OBJECT
public:
    HardwareMixer(MixerSystem& system, MessageService& messages, QObject* parent = nullptr);
    ~HardwareMixer() override;

    // Reads the list of mixers anew.
    const QList<MixerDeviceInfo>& FillMixerList();
    const QList<MixerDeviceInfo>& MixerList() const { return m_list; }

    // Makes the named mixer current, closing the one before.  A mixer that cannot be
    // opened shows "Error" and leaves no mixer current.
    bool SelectMixer(const QString& name);
    // The DJ chose this mixer in the list: it becomes current, and stays the choice when
    // its card goes away, so that the list read anew picks it again if it is there.
    bool ChooseMixer(const QString& name);
    // Where the list read last holds the DJ's choice; the first entry when the DJ chose
    // none or the chosen card is not listed; -1 for an empty list.
    int ChosenIndex() const;
    bool HasMixer() const { return m_device != nullptr; }
    QString CurrentName() const { return m_currentName; }
    void CloseMixer();

    // False without a current mixer or when its card lacks the control.
    bool HasControl(MixerControl control) const;
    bool GetVolume(MixerControl control, std::uint32_t& value) const;
    bool SetVolume(MixerControl control, std::uint32_t value);

    bool GetMasterVolume(std::uint32_t& value) const { return GetVolume(MixerControl::Master, value); }
    bool SetMasterVolume(std::uint32_t value) { return SetVolume(MixerControl::Master, value); }
    bool GetWaveVolume(std::uint32_t& value) const { return GetVolume(MixerControl::Wave, value); }
    bool SetWaveVolume(std::uint32_t value) { return SetVolume(MixerControl::Wave, value); }

signals:
    // A control of the current mixer changed: another program moved it, or our own
    // write came back.  Read the value anew.
    void ControlChanged(MixerControl control);
    // The current mixer's card went away; no mixer is current any more.
    void MixerLost();

private:
    void watchCurrent();
    void takeChanges();

    MixerSystem& m_system;
    MessageService& m_messages;
    QList<MixerDeviceInfo> m_list;
    std::unique_ptr<MixerDevice> m_device;
    QString m_currentName;
    QString m_chosenName;
    QList<QSocketNotifier*> m_notifiers;
};
