/*
 * Keeps the preset number in the settings store. Loading leaves a valid value behind when the key
 * can be written, and storing builds on that: it updates the value but does not create it.
 */
#include "mixing/CrossfadeSetting.h"

#include "mixing/CrossfadeCurves.h"
#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"

namespace {

const QString kValueName = QStringLiteral("CrossfadeNumber");

} // namespace

int loadCrossfadePreset(SettingsStore& store)
{
    int preset = crossfade::kDefaultPreset;
    CRegistrySettings reg(store);
    if (!reg.OpenOrCreate(SettingsKeys::Crossfade))
        return preset;
    // Cleared only by a valid number, so a missing value, a failed read and a stored 7 all end in
    // the same rewrite.
    bool writeDefault = true;
    if (reg.ValueExists(kValueName)) {
        int stored = 0;
        // Read failure counts as out of range: the damaged value is replaced.
        if (reg.ReadDword(kValueName, stored) && stored >= 1 && stored <= crossfade::kPresetCount) {
            preset = stored;
            writeDefault = false;
        }
    }
    if (writeDefault)
        reg.WriteDword(kValueName, std::uint32_t(preset));
    reg.Close();
    return preset;
}

void storeCrossfadePreset(SettingsStore& store, int n)
{
    CRegistrySettings reg(store);
    if (!reg.OpenOrCreate(SettingsKeys::Crossfade))
        return;
    if (reg.ValueExists(kValueName))
        reg.WriteDword(kValueName, std::uint32_t(n));
    reg.Close();
}
