#pragma once
// The sound cards' own volume controls, behind a thin interface: the ALSA simple mixer
// in the program (AlsaMixer.cpp).
//
// A card's mixer offers two controls, the master volume ("Master") and the wave volume
// ("PCM"), each read and written as one value for all its channels on the scale
// 0..65535, whatever the card's own range.  Threads: user-interface thread only.

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

enum class MixerControl { Master, Wave };

// One entry of the mixer list.
struct MixerDeviceInfo {
    QString name;    // what opens it: "default", "hw:CARD=PCH", a configured control device
    QString product; // what the mixer list shows: the card's name
    bool operator==(const MixerDeviceInfo&) const = default;
};

inline constexpr std::uint32_t kMixerScaleMax = 65535;

class MixerDevice {
public:
    virtual ~MixerDevice() = default;

    virtual QString productName() const = 0;
    // The card has this volume control.
    virtual bool hasControl(MixerControl control) const = 0;
    // The control's value on 0..kMixerScaleMax; false when the card has no such control
    // or the read failed.
    virtual bool read(MixerControl control, std::uint32_t& value) = 0;
    // Sets every channel of the control; false as for read.  Takes in pending change
    // events first (see takeChanges).
    virtual bool write(MixerControl control, std::uint32_t value) = 0;

    // Descriptors that become readable when a control of the card changes (another
    // program's change, or our own write).
    virtual QList<int> pollDescriptors() const = 0;
    // Takes the pending change events: the controls whose value changed, each once.
    // False when the card is gone (unplugged); the device is then of no further use.
    virtual bool takeChanges(QList<MixerControl>& changed) = 0;
};

class MixerSystem {
public:
    virtual ~MixerSystem() = default;
    // The mixers in list order; a mixer that cannot be opened is left out.
    virtual QList<MixerDeviceInfo> devices() = 0;
    // Null when the mixer cannot be opened.
    virtual std::unique_ptr<MixerDevice> open(const QString& name) = 0;
};

// The ALSA simple mixer: first the "default" control device (on a desktop, the sound
// server's plug-in, whose "Master" is the desktop's volume), then every sound card, then
// the control devices that the ALSA configuration describes with a hint.
std::unique_ptr<MixerSystem> makeAlsaMixerSystem();
