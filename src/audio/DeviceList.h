#pragma once
// The list of output devices, in the order the audio back end enumerates them.
//
// Entry 0 is always "Primary Sound Driver", the system's default output, with an empty
// identifier; the others carry a stable identifier of their card.  An index means the
// same device in the configuration dialog and in the main window's list.

#include <QList>
#include <QString>

class AudioSystem;

struct SoundDeviceEntry {
    QString description;
    QString id; // empty: the primary (default) device
    bool operator==(const SoundDeviceEntry&) const = default;
};

QList<SoundDeviceEntry> enumerateOutputDevices(const AudioSystem& audio);
