#pragma once
// Which output device each player uses, and the values the configuration dialog reads
// when it opens and writes on OK.
//
// Devices are chosen by their index in the device list (enumeration order, never
// sorted; entry 0 is the primary driver).  The stored "SoundCard" descriptions are a
// record for the user only.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct AppSettings;
class SettingsStore;

enum class PlayerDevice { Main, Headphone };

// The entry a device box of the configuration dialog selects when it opens, for a list
// of count entries: a stored index beyond the list selects 0; without a stored index the
// main box selects 1 when there are two or more entries, the headphone box 2 with three
// or more and 1 with two.  -1 selects nothing.
int DialogSelection(PlayerDevice which, std::optional<std::uint32_t> stored, int count);

// The device indexes at start-up: the stored ones when both are set; when either is 0
// (the primary driver) the computed defaults for both.
struct DeviceIndexes {
    std::uint32_t main = 0;
    std::uint32_t headphone = 0;
};
DeviceIndexes StartupDevices(const AppSettings& settings, const QStringList& deviceDescriptions);

// What the dialog reads on opening: the stored device indexes, if any, and the ten
// options, read or seeded into settings so that the stored values win over memory.
struct StoredDevices {
    std::optional<std::uint32_t> main;
    std::optional<std::uint32_t> headphone;
};
StoredDevices ReadConfiguration(SettingsStore& store, AppSettings& settings);

// What the dialog writes on OK, in this order: the headphone device, the main device
// (description and index), then "SearchCdromDrives", "SearchRemovableDrives",
// "SearchNetworkDrives", "RandomListFill", "AutoMix", "PitchMatch", "BeatMatch", "BPMPlay",
// "SkipSilence", "LevelLoudness" and "TargetLoudness".
// With no device list at all (withDevices false) only the options are written.
void WriteConfiguration(SettingsStore& store, const AppSettings& settings, bool withDevices);

inline const QString& noSoundcardsInDialogMessage()
{
    static const QString text = QStringLiteral("There are no soundcards. You need at least one soundcard installed");
    return text;
}

inline const QString& changesAfterNextSongMessage()
{
    static const QString text = QStringLiteral("Changes will take effect after the next song is played!");
    return text;
}
