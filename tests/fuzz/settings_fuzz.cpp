// The settings file (Spinhall.conf), through the start-up load of every setting.
//
// Properties: whatever the file holds, each number comes out within its range; and the
// settings loaded, saved at close and loaded again are the same settings.

#include "FuzzTarget.h"

#include "library/ScanPlanning.h"
#include "mixing/CrossfadeCurves.h"
#include "mixing/CrossfadeSetting.h"
#include "platform/Messages.h"
#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"

#include <QDir>
#include <QFile>

namespace {

// Takes arbitrary bytes as a settings file through load, save and second load, and stops at the
// first value out of range or changed by the round trip. The run function writes the input to
// disk, load turns it into an AppSettings, and checkSame compares that with what a fresh load
// finds after saving. The seeds take the same save calls through a folder of their own. Both paths
// share this fixed card list, so the result doesn't depend on the sound hardware of the machine.
const QStringList kCards { QStringLiteral("Primary Sound Driver"), QStringLiteral("Card One"),
                           QStringLiteral("Card Two") };

AppSettings load(const QString& path)
{
    SettingsStore store(path);
    ScriptedMessages messages;
    AppSettings s;
    // Must succeed for any bytes: a damaged file has to end in usable settings, not in a refusal.
    FUZZ_CHECK(LoadSettings(store, kCards, messages, s));
    // The preset is read from the store separately and isn't part of the returned settings, so its
    // range is checked here, on both loads, and checkSame never compares it.
    const int preset = loadCrossfadePreset(store);
    FUZZ_CHECK(preset >= 1 && preset <= crossfade::kPresetCount);
    (void)readMusicFolders(store);
    return s;
}

// Compares field by field, so a setting added to AppSettings is covered only once it is named here
// too.
void checkSame(const AppSettings& a, const AppSettings& b)
{
    FUZZ_CHECK(a.Att == b.Att && a.StartMixTime == b.StartMixTime);
    FUZZ_CHECK(a.RandomListFill == b.RandomListFill && a.AutoMix == b.AutoMix && a.PitchMatch == b.PitchMatch
               && a.BPMPlay == b.BPMPlay);
    FUZZ_CHECK(a.SearchCdromDrives == b.SearchCdromDrives && a.SearchNetworkDrives == b.SearchNetworkDrives
               && a.SearchRemovableDrives == b.SearchRemovableDrives);
    FUZZ_CHECK(a.mainSoundCardPort == b.mainSoundCardPort && a.headphoneSoundCardPort == b.headphoneSoundCardPort);
    FUZZ_CHECK(a.mainSoundCard == b.mainSoundCard && a.headphoneSoundCard == b.headphoneSoundCard);
    FUZZ_CHECK(a.effects == b.effects);
    FUZZ_CHECK(a.recording.Format == b.recording.Format && a.recording.Bitrate == b.recording.Bitrate
               && a.recording.Folder == b.recording.Folder);
    FUZZ_CHECK(a.broadcast == b.broadcast);
    FUZZ_CHECK(a.MinBpm == b.MinBpm && a.MaxBpm == b.MaxBpm);
    FUZZ_CHECK(a.SkipSilence == b.SkipSilence && a.LevelLoudness == b.LevelLoudness
               && a.TargetLoudness == b.TargetLoudness);
}

// Bit rates form a list, not a range: a number between two offered rates must fail as well.
bool offered(std::uint32_t kbps)
{
    const auto rates = offeredBitrates();
    return std::find(rates.begin(), rates.end(), kbps) != rates.end();
}

void run(FuzzInput input)
{
    // A folder of its own each time: a damaged file is set aside beside it.
    QDir folder(fuzzScratchDir() + QStringLiteral("/settings"));
    folder.removeRecursively();
    FUZZ_CHECK(folder.mkpath(QStringLiteral(".")));
    const QString path = folder.filePath(QStringLiteral("Spinhall.conf"));
    {
        QFile f(path);
        // A short write fails too, since the load would otherwise be tested on a cut-off input.
        // The block closes the file, flushing it, before the load opens it.
        FUZZ_CHECK(f.open(QIODevice::WriteOnly)
                   && f.write(reinterpret_cast<const char*>(input.data()), qint64(input.size())) == qint64(input.size()));
    }
    const AppSettings first = load(path);
    FUZZ_CHECK(first.Att <= SettingRange::AttMax);
    FUZZ_CHECK(first.StartMixTime >= SettingRange::StartMixTimeMin && first.StartMixTime <= SettingRange::StartMixTimeMax);
    FUZZ_CHECK(first.MinBpm >= SettingRange::MinBpmLowest && first.MinBpm <= SettingRange::MinBpmHighest);
    // The upper limit depends on the lower: with MinBpm at 90, MaxBpm may be 91 to 180.
    FUZZ_CHECK(first.MaxBpm > first.MinBpm && first.MaxBpm <= 2 * first.MinBpm);
    FUZZ_CHECK(first.TargetLoudness >= SettingRange::TargetLoudnessMin
               && first.TargetLoudness <= SettingRange::TargetLoudnessMax);
    // Ports index the card list, so with three cards 0 to 2 pass.
    FUZZ_CHECK(first.mainSoundCardPort < std::uint32_t(kCards.size()));
    FUZZ_CHECK(first.headphoneSoundCardPort < std::uint32_t(kCards.size()));
    FUZZ_CHECK(offered(first.recording.Bitrate) && offered(first.broadcast.Bitrate));
    FUZZ_CHECK(first.broadcast.Port >= 1 && first.broadcast.Port <= 65535);
    {
        // This store is gone before the second load, which therefore builds its own from the path.
        SettingsStore store(path);
        SaveSettingsAtClose(store, first);
        // The configuration dialog's writes of the same values.
        saveRecordingSettings(store, first.recording);
        saveBroadcastSettings(store, first.broadcast);
    }
    // The comparison is with the first load's values, not the input, which may have held numbers
    // out of range.
    checkSame(load(path), first);
}

QByteArray saved(const AppSettings& s, int preset)
{
    QDir folder(fuzzScratchDir() + QStringLiteral("/seed"));
    // Each seed starts from an empty folder, so nothing saved for the previous one carries over.
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(QStringLiteral("Spinhall.conf"));
    {
        SettingsStore store(path);
        ScriptedMessages messages;
        AppSettings seeded;
        // The values loaded here are dropped; the calls below write those of s.
        LoadSettings(store, kCards, messages, seeded);
        storeCrossfadePreset(store, preset);
        SaveSettingsAtClose(store, s);
        saveRecordingSettings(store, s.recording);
        saveBroadcastSettings(store, s.broadcast);
    }
    QFile f(path);
    // An unreadable file yields an empty seed instead of stopping the program.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QByteArray> seeds()
{
    AppSettings defaults;
    AppSettings changed;
    changed.Att = 100;
    changed.StartMixTime = 22;
    changed.effects[0] = QStringLiteral("/home/dj/Effects/air horn.mp3");
    changed.effects[15] = QStringLiteral("/media/usb/caf\u00e9 \u266b.mp3");
    changed.recording.Format = RecordingFormat::Mp3;
    changed.recording.Bitrate = 192;
    // Holds a blank and the characters =, ; and #, which settings files often use as syntax, so
    // the seed exercises their quoting.
    changed.broadcast.Password = QStringLiteral("p@ss=word; #x");
    changed.broadcast.Format = StreamFormat::OggVorbis;
    changed.broadcast.Enabled = true;
    return { saved(defaults, 3), saved(changed, 6) };
}

} // namespace

SPINHALL_FUZZ_TARGET(settings, run, seeds);
