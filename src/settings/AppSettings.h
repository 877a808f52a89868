#pragma once
// The persisted settings of the program and their start-up load.
//
// Each value lives here for the whole run; the main window, the configuration dialog and
// the controls read and change these fields.  LoadSettings follows the read-or-seed rule:
// a value present in the settings file is read, a missing one is written with the field's
// current (default) value, so after the first run every key holds every value.

#include "settings/OutputSettings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class CRegistrySettings;
class MessageService;
class SettingsStore;

inline constexpr int kEffectCount = 16;

// The ranges stored numbers are brought into as they are read, before anything computes
// with them: a value outside its range takes the nearest end.  StartMixTime follows the
// mix-length slider (positions 1..20 store 3..22); Att is the attenuation slider's 0..100.
namespace SettingRange {
inline constexpr std::uint32_t AttMax = 100;
inline constexpr std::uint32_t StartMixTimeMin = 3;
inline constexpr std::uint32_t StartMixTimeMax = 22;
// The tempo range of the analysis: MinBpm within these, MaxBpm above MinBpm and at most
// its double (one octave).
inline constexpr std::uint32_t MinBpmLowest = 30;
inline constexpr std::uint32_t MinBpmHighest = 300;
// The loudness the automatic mix levels songs to, LUFS: from quiet broadcast levels to
// a loud club master.
inline constexpr int TargetLoudnessMin = -30;
inline constexpr int TargetLoudnessMax = -6;
} // namespace SettingRange

inline const QString& emptyEffectPath()
{
    static const QString empty = QStringLiteral("Empty");
    return empty;
}

struct AppSettings {
    // "Configuration Options\"
    std::uint32_t Att = 30;
    bool RandomListFill = true;
    bool AutoMix = true;
    bool PitchMatch = true;
    // Pitch matching at exactly the outgoing song's tempo, with the beats aligned where
    // the analysis found a grid in both songs (mixing/BeatLock.h); off: 0.4 % per BPM.
    bool BeatMatch = true;
    bool BPMPlay = true;
    std::uint32_t StartMixTime = 6;
    bool SearchCdromDrives = true;
    bool SearchNetworkDrives = false;
    bool SearchRemovableDrives = true;
    // The octave a detected tempo is folded into, in BPM.
    std::uint32_t MinBpm = 88;
    std::uint32_t MaxBpm = 175;
    // What the automatic mix takes from the songs' analysis: it mixes at the music's
    // audible end and starts songs at their audible start (SkipSilence), and plays every
    // song at TargetLoudness LUFS (LevelLoudness).  Both off: it plays the files as
    // they are.  TargetLoudness is stored as text, a negative number.
    bool SkipSilence = true;
    bool LevelLoudness = true;
    int TargetLoudness = -18;

    // "Main Player\" and "Headphone Player\": device list indexes and descriptions.
    std::uint32_t mainSoundCardPort = 0;
    QString mainSoundCard;
    std::uint32_t headphoneSoundCardPort = 0;
    QString headphoneSoundCard;

    // "SoundEffects": the sixteen effect paths, "Empty" when unassigned.
    std::array<QString, kEffectCount> effects = makeEmptyEffects();

    // "Recording" and "Broadcast": the live recording and the stream (OutputSettings.h).
    RecordingSettings recording;
    BroadcastSettings broadcast;

    static std::array<QString, kEffectCount> makeEmptyEffects()
    {
        std::array<QString, kEffectCount> e;
        e.fill(emptyEffectPath());
        return e;
    }
};

// Default device indexes for a device list of n entries: 3+ → main 1, headphone 2;
// 2 → both 1; 1 → both 0 (descriptions empty).
struct DefaultDevices {
    std::uint32_t mainIndex = 0;
    std::uint32_t headphoneIndex = 0;
    QString mainDescription;
    QString headphoneDescription;
};
DefaultDevices defaultDevices(const QStringList& deviceDescriptions);

inline const QString& noSoundcardsMessage()
{
    static const QString text = QStringLiteral(
        "No Soundcards Found!! You must have at least one soundcard for this program to function properly! If "
        "your soundcard is installed be sure that you have the drivers are installed correctly");
    return text;
}

// The start-up load.  With no device at all it shows noSoundcardsMessage(), touches no
// key and returns false, leaving every field at its default.
bool LoadSettings(SettingsStore& store, const QStringList& deviceDescriptions, MessageService& messages,
                  AppSettings& settings);

// The close-time writes: the sixteen effect paths, then StartMixTime and Att.
void SaveSettingsAtClose(SettingsStore& store, const AppSettings& settings);

// Read-or-seed of one on/off value in the open key.
void ReadOrSeedFlag(CRegistrySettings& reg, const QString& name, bool& field);
// Read-or-seed of TargetLoudness in the open key, brought into its range; a value that
// is no number reads as the field's current one.
void ReadOrSeedTargetLoudness(CRegistrySettings& reg, int& field);
void WriteTargetLoudness(CRegistrySettings& reg, int value);

// Names of the keys, below the Spinhall root.
namespace SettingsKeys {
inline const QString ConfigurationOptions = QStringLiteral("Configuration Options\\");
inline const QString MainPlayer = QStringLiteral("Main Player\\");
inline const QString HeadphonePlayer = QStringLiteral("Headphone Player\\");
inline const QString SoundEffects = QStringLiteral("SoundEffects");
inline const QString Crossfade = QStringLiteral("Crossfade\\");
inline const QString MusicFolders = QStringLiteral("Music Folders\\");
} // namespace SettingsKeys
