/*
 * Decides which device index each player gets, in the configuration dialog and at start-up, and
 * moves the dialog's values between the store and the settings structure. On opening, the stored
 * indexes are returned separately as optionals, so that the dialog can tell "never stored" from
 * index 0, while the options go directly into the structure. Reading and writing share the value
 * names and the flag and loudness helpers of AppSettings, which act on the key opened last.
 */
#include "settings/DeviceAssignment.h"

#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"

namespace {

const QString kPort = QStringLiteral("SoundCardPort");
const QString kCard = QStringLiteral("SoundCard");

// Leaves the given key open. A value that exists but cannot be read as a number counts as not
// stored.
std::optional<std::uint32_t> readPort(CRegistrySettings& reg, const QString& key)
{
    reg.OpenOrCreate(key);
    std::uint32_t index = 0;
    if (reg.ValueExists(kPort) && reg.ReadDword(kPort, index))
        return index;
    return std::nullopt;
}

} // namespace

int DialogSelection(PlayerDevice which, std::optional<std::uint32_t> stored, int count)
{
    if (count <= 0)
        return -1;
    // With three entries a stored 2 selects 2 and a stored 5 selects 0. The early return for an
    // empty list keeps count - 1 from wrapping round in the unsigned comparison.
    if (stored)
        return *stored > static_cast<std::uint32_t>(count - 1) ? 0 : static_cast<int>(*stored);
    if (which == PlayerDevice::Headphone && count >= 3)
        return 2;
    return count >= 2 ? 1 : -1;
}

DeviceIndexes StartupDevices(const AppSettings& s, const QStringList& descriptions)
{
    // One zero discards both stored indexes: 0 and 3 with four devices give 1 and 2. Nonzero
    // indexes are not checked against the list here; LoadSettings does that when it reads them.
    if (s.mainSoundCardPort != 0 && s.headphoneSoundCardPort != 0)
        return { s.mainSoundCardPort, s.headphoneSoundCardPort };
    const DefaultDevices def = defaultDevices(descriptions);
    return { def.mainIndex, def.headphoneIndex };
}

StoredDevices ReadConfiguration(SettingsStore& store, AppSettings& s)
{
    CRegistrySettings reg(store);
    reg.OpenOrCreate(spinhallKeyRoot());
    StoredDevices stored;
    // The indexes are only read: nothing is seeded, and the ports in s stay as they are.
    stored.headphone = readPort(reg, SettingsKeys::HeadphonePlayer);
    stored.main = readPort(reg, SettingsKeys::MainPlayer);

    reg.OpenOrCreate(SettingsKeys::ConfigurationOptions);
    ReadOrSeedFlag(reg, QStringLiteral("SearchCdromDrives"), s.SearchCdromDrives);
    ReadOrSeedFlag(reg, QStringLiteral("SearchNetworkDrives"), s.SearchNetworkDrives);
    ReadOrSeedFlag(reg, QStringLiteral("SearchRemovableDrives"), s.SearchRemovableDrives);
    ReadOrSeedFlag(reg, QStringLiteral("RandomListFill"), s.RandomListFill);
    ReadOrSeedFlag(reg, QStringLiteral("AutoMix"), s.AutoMix);
    ReadOrSeedFlag(reg, QStringLiteral("PitchMatch"), s.PitchMatch);
    ReadOrSeedFlag(reg, QStringLiteral("BeatMatch"), s.BeatMatch);
    ReadOrSeedFlag(reg, QStringLiteral("BPMPlay"), s.BPMPlay);
    ReadOrSeedFlag(reg, QStringLiteral("SkipSilence"), s.SkipSilence);
    ReadOrSeedFlag(reg, QStringLiteral("LevelLoudness"), s.LevelLoudness);
    ReadOrSeedTargetLoudness(reg, s.TargetLoudness);
    reg.Close();
    return stored;
}

void WriteConfiguration(SettingsStore& store, const AppSettings& s, bool withDevices)
{
    CRegistrySettings reg(store);
    reg.OpenOrCreate(spinhallKeyRoot());
    if (withDevices) {
        reg.OpenOrCreate(SettingsKeys::HeadphonePlayer);
        reg.WriteString(kCard, s.headphoneSoundCard);
        reg.WriteDwordStatus(kPort, s.headphoneSoundCardPort);
        reg.OpenOrCreate(SettingsKeys::MainPlayer);
        reg.WriteString(kCard, s.mainSoundCard);
        reg.WriteDwordStatus(kPort, s.mainSoundCardPort);
    }
    reg.OpenOrCreate(SettingsKeys::ConfigurationOptions);
    // Stores 1 or 0, which ReadOrSeedFlag turns back into a bool.
    const auto flag = [&reg](const char* name, bool value) { reg.WriteDword(QLatin1String(name), value ? 1 : 0); };
    flag("SearchCdromDrives", s.SearchCdromDrives);
    flag("SearchRemovableDrives", s.SearchRemovableDrives);
    flag("SearchNetworkDrives", s.SearchNetworkDrives);
    flag("RandomListFill", s.RandomListFill);
    flag("AutoMix", s.AutoMix);
    flag("PitchMatch", s.PitchMatch);
    flag("BeatMatch", s.BeatMatch);
    flag("BPMPlay", s.BPMPlay);
    flag("SkipSilence", s.SkipSilence);
    flag("LevelLoudness", s.LevelLoudness);
    WriteTargetLoudness(reg, s.TargetLoudness);
    reg.Close();
}
