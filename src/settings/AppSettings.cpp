/*
 * Fills the settings structure from the stored keys at start-up and writes a few of its values
 * back at close. Default device indexes are worked out from the device list and put into the
 * structure before the keys are read, so that a missing key is seeded with them. The helpers act
 * on whichever key was opened last, so each group of reads follows its own OpenOrCreate. Recording
 * and broadcast settings are loaded last, straight through the store.
 */
#include "settings/AppSettings.h"

#include "platform/Messages.h"
#include "settings/RegistrySettings.h"

#include <algorithm>
#include <cmath>

namespace {

// The field is input as well as output: its value on entry is the default that gets stored when
// the name is missing, so callers must set it beforehand.
void readOrSeed(CRegistrySettings& reg, const QString& name, std::uint32_t& field)
{
    if (reg.ValueExists(name))
        reg.ReadDword(name, field);
    else
        reg.WriteDword(name, field);
}

// The clamp changes only the field; an out-of-range number stays in the store as it was, so an Att
// stored as 250 is used as 100. Needs lo <= hi, as std::clamp does.
void readOrSeed(CRegistrySettings& reg, const QString& name, std::uint32_t& field, std::uint32_t lo, std::uint32_t hi)
{
    readOrSeed(reg, name, field);
    field = std::clamp(field, lo, hi);
}

void readOrSeed(CRegistrySettings& reg, const QString& name, bool& field)
{
    // Going through a 32-bit number selects the first overload; any stored number other than 0
    // reads as true.
    std::uint32_t v = field ? 1 : 0;
    readOrSeed(reg, name, v);
    field = v != 0;
}

void readOrSeed(CRegistrySettings& reg, const QString& name, QString& field)
{
    if (reg.ValueExists(name))
        reg.ReadString(name, field);
    else
        reg.WriteString(name, field);
}

// The stored names count from 1: index 0 is "SoundEffect1", index 15 is "SoundEffect16".
QString effectName(int i)
{
    return QStringLiteral("SoundEffect%1").arg(i + 1);
}

} // namespace

DefaultDevices defaultDevices(const QStringList& d)
{
    DefaultDevices def;
    if (d.size() >= 3) {
        def = { 1, 2, d[1], d[2] };
    } else if (d.size() == 2) {
        def = { 1, 1, d[1], d[1] };
    }
    return def;
}

bool LoadSettings(SettingsStore& store, const QStringList& devices, MessageService& messages, AppSettings& s)
{
    if (devices.isEmpty()) {
        messages.inform(noSoundcardsMessage());
        return false;
    }
    const DefaultDevices def = defaultDevices(devices);
    s.mainSoundCardPort = def.mainIndex;
    s.mainSoundCard = def.mainDescription;
    s.headphoneSoundCardPort = def.headphoneIndex;
    s.headphoneSoundCard = def.headphoneDescription;

    CRegistrySettings reg(store);
    reg.OpenOrCreate(spinhallKeyRoot());

    reg.OpenOrCreate(SettingsKeys::ConfigurationOptions);
    readOrSeed(reg, QStringLiteral("Att"), s.Att, 0, SettingRange::AttMax);
    readOrSeed(reg, QStringLiteral("RandomListFill"), s.RandomListFill);
    readOrSeed(reg, QStringLiteral("AutoMix"), s.AutoMix);
    readOrSeed(reg, QStringLiteral("PitchMatch"), s.PitchMatch);
    readOrSeed(reg, QStringLiteral("BeatMatch"), s.BeatMatch);
    readOrSeed(reg, QStringLiteral("BPMPlay"), s.BPMPlay);
    readOrSeed(reg, QStringLiteral("StartMixTime"), s.StartMixTime, SettingRange::StartMixTimeMin,
               SettingRange::StartMixTimeMax);
    readOrSeed(reg, QStringLiteral("SearchCdromDrives"), s.SearchCdromDrives);
    readOrSeed(reg, QStringLiteral("SearchNetworkDrives"), s.SearchNetworkDrives);
    readOrSeed(reg, QStringLiteral("SearchRemovableDrives"), s.SearchRemovableDrives);
    readOrSeed(reg, QStringLiteral("MinBpm"), s.MinBpm, SettingRange::MinBpmLowest, SettingRange::MinBpmHighest);
    // MinBpm must already be read and clamped, because it sets both bounds: with MinBpm 100, a
    // stored 250 becomes 200 and a stored 90 becomes 101. Its lowest value, 30, keeps the lower
    // bound below the upper one.
    readOrSeed(reg, QStringLiteral("MaxBpm"), s.MaxBpm, s.MinBpm + 1, 2 * s.MinBpm);
    readOrSeed(reg, QStringLiteral("SkipSilence"), s.SkipSilence);
    readOrSeed(reg, QStringLiteral("LevelLoudness"), s.LevelLoudness);
    ReadOrSeedTargetLoudness(reg, s.TargetLoudness);

    reg.OpenOrCreate(SettingsKeys::HeadphonePlayer);
    readOrSeed(reg, QStringLiteral("SoundCardPort"), s.headphoneSoundCardPort);
    readOrSeed(reg, QStringLiteral("SoundCard"), s.headphoneSoundCard);

    reg.OpenOrCreate(SettingsKeys::MainPlayer);
    readOrSeed(reg, QStringLiteral("SoundCardPort"), s.mainSoundCardPort);
    readOrSeed(reg, QStringLiteral("SoundCard"), s.mainSoundCard);

    reg.OpenOrCreate(SettingsKeys::SoundEffects);
    for (int i = 0; i < kEffectCount; ++i)
        readOrSeed(reg, effectName(i), s.effects[static_cast<size_t>(i)]);

    // A stored index beyond the list (a card was removed) falls back to the default.
    const auto last = static_cast<std::uint32_t>(devices.size() - 1);
    // With two devices last is 1, so a stored 3 gives way to the default 1. The player's key is
    // opened again for the write, since the sound effects key is the open one by now.
    if (s.mainSoundCardPort > last) {
        s.mainSoundCardPort = def.mainIndex;
        reg.OpenOrCreate(SettingsKeys::MainPlayer);
        reg.WriteDwordStatus(QStringLiteral("SoundCardPort"), s.mainSoundCardPort);
    }
    if (s.headphoneSoundCardPort > last) {
        s.headphoneSoundCardPort = def.headphoneIndex;
        reg.OpenOrCreate(SettingsKeys::HeadphonePlayer);
        reg.WriteDwordStatus(QStringLiteral("SoundCardPort"), s.headphoneSoundCardPort);
    }
    reg.Close();

    loadRecordingSettings(store, s.recording);
    loadBroadcastSettings(store, s.broadcast);
    return true;
}

void SaveSettingsAtClose(SettingsStore& store, const AppSettings& s)
{
    CRegistrySettings reg(store);
    reg.OpenOrCreate(SettingsKeys::SoundEffects);
    for (int i = 0; i < kEffectCount; ++i)
        reg.WriteString(effectName(i), s.effects[static_cast<size_t>(i)]);
    reg.OpenOrCreate(SettingsKeys::ConfigurationOptions);
    reg.WriteDword(QStringLiteral("StartMixTime"), s.StartMixTime);
    reg.WriteDword(QStringLiteral("Att"), s.Att);
    reg.Close();
}

void ReadOrSeedFlag(CRegistrySettings& reg, const QString& name, bool& field)
{
    readOrSeed(reg, name, field);
}

void ReadOrSeedTargetLoudness(CRegistrySettings& reg, int& field)
{
    const QString name = QStringLiteral("TargetLoudness");
    if (!reg.ValueExists(name)) {
        WriteTargetLoudness(reg, field);
        return;
    }
    QString text;
    reg.ReadString(name, text);
    bool ok = false;
    // Whole LUFS; a fraction someone typed is rounded.
    const double value = text.trimmed().toDouble(&ok);
    // Text such as "inf" or "nan" converts without an error, hence the test for a finite value.
    // Clamping comes before rounding so that the result fits an int: "-40" becomes -30, and
    // "-14.5" becomes -15, since lround takes halves away from zero.
    if (ok && std::isfinite(value))
        field = int(std::lround(std::clamp(value, double(SettingRange::TargetLoudnessMin),
                                           double(SettingRange::TargetLoudnessMax))));
    // When the text was no number the field still holds the caller's value, which is brought into
    // range here too.
    field = std::clamp(field, SettingRange::TargetLoudnessMin, SettingRange::TargetLoudnessMax);
}

void WriteTargetLoudness(CRegistrySettings& reg, int value)
{
    reg.WriteString(QStringLiteral("TargetLoudness"), QString::number(value));
}
