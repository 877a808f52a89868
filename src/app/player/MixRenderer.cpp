#include "app/player/MixRenderer.h"

#include "app/player/CueSheet.h"
#include "app/player/MainPlayer.h"
#include "app/player/PlayListQueue.h"
#include "audio/AudioBackend.h"
#include "audio/AudioSystem.h"
#include "audio/SongAnalyzer.h"
#include "audio/SoundDevice.h"
#include "library/AnalysisService.h"
#include "library/CSongArray.h"
#include "library/SongDatabase.h"
#include "mixing/CrossfadeModel.h"
#include "platform/AtomicFile.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "playlists/PlayListCommands.h"
#include "playlists/PlayListModel.h"
#include "playlists/PlayListResolve.h"
#include "playlists/RandomFill.h"
#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kStepMs = 100;
constexpr std::int64_t kProgressEveryMs = 5000;

void say(std::FILE* err, const QString& text)
{
    std::fprintf(err, "spinhall: %s\n", text.toLocal8Bit().constData());
}

// The library as stored, without the loader's side effects: a damaged database is left
// where it is (the program sets it aside when it next starts).
void readLibrary(const AppPaths& paths, CSongArray& songs, std::FILE* err)
{
    QByteArray bytes;
    if (!readWholeFile(paths.dataFile(QStringLiteral("spinhallmp3database.shd")), bytes))
        return;
    std::vector<std::unique_ptr<CSongRecord>> records;
    if (!decodeSongDatabase(bytes, records)) {
        say(err, QStringLiteral("warning: the song database is damaged; play list songs are taken by path"));
        return;
    }
    for (auto& record : records)
        songs.Add(std::move(record));
}

// Takes out, with a warning, every entry whose file cannot be played, as the player
// would skip it.  Returns the total length of what is left, in ms.
std::int64_t dropUnplayable(PlayListModel& list, const CSongArray& songs, std::FILE* err)
{
    std::int64_t total = 0;
    for (int row = 0; row < list.GetCount();) {
        const ResolvedEntry resolved = ResolvePlayListEntry(list.GetAt(row), songs);
        if (const std::optional<std::uint32_t> length = analyzeSongLength(resolved.path)) {
            total += *length;
            ++row;
        } else {
            say(err, QStringLiteral("warning: skipping %1: %2").arg(resolved.path, songFileFaultReason(resolved.path)));
            list.RemoveAt(row);
        }
    }
    return total;
}

// One sheet per kMaxCueTracks songs (CueSheet.h), each written whole.  Returns the
// exit code.
int writeCueSheets(const std::vector<CueTrack>& tracks, const QFileInfo& wav, const QString& firstSheet,
                   const QString& wavName, std::FILE* err)
{
    const std::vector<QByteArray> sheets = formatCueSheets(tracks, wav.completeBaseName(), wavName);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const QString path = cueSheetPath(firstSheet, int(i) + 1);
        QString error;
        if (!writeFileAtomically(path, sheets[i], &error)) {
            say(err, QStringLiteral("cannot write the CUE sheet %1: %2 (the mix is in %3)").arg(path, error, wav.filePath()));
            return 1;
        }
    }
    if (sheets.size() > 1) {
        say(err, QStringLiteral("the set has %1 songs, %2 to a CUE sheet: songs 1 to %2 are in %3, the rest in %4 to %5")
                     .arg(tracks.size())
                     .arg(kMaxCueTracks)
                     .arg(QFileInfo(firstSheet).fileName(), QFileInfo(cueSheetPath(firstSheet, 2)).fileName(),
                          QFileInfo(cueSheetPath(firstSheet, int(sheets.size()))).fileName()));
    }
    return 0;
}

// Each song the set needs, analysed as the player takes it and before it plays: from the
// analysis database when it keeps the file's result, else analysed now and kept there,
// as the window's background analysis would.  The detected tempo goes onto the song's
// record, where pitch matching finds it.
class RenderAnalysis {
public:
    RenderAnalysis(const AppPaths& paths, const AppSettings& settings, CSongArray& songs, std::FILE* err)
        : m_store(paths.dataFile(analysisDatabaseFileName()))
        , m_range(TempoRange::fromSettings(settings.MinBpm, settings.MaxBpm))
        , m_songs(songs)
        , m_err(err)
    {
        m_store.open();
        if (const QString notice = m_store.takeNotice(); !notice.isEmpty())
            say(m_err, QStringLiteral("warning: ") + notice);
    }

    std::optional<AnalysisResult> find(const QString& path)
    {
        if (const auto known = m_known.constFind(path); known != m_known.constEnd())
            return *known;
        const StoredAnalysis analysis = analyzeAndKeep(m_store, path, m_range);
        if (!analysis.result)
            say(m_err, QStringLiteral("warning: %1 could not be analysed (%2); it plays as it is").arg(path, analysis.error));
        if (CSongRecord* song = m_songs.FindByPath(path))
            song->SetDetectedBpm(analysis.result ? analysis.result->bpm : 0.0);
        m_known.insert(path, analysis.result);
        return analysis.result;
    }

private:
    AnalysisStore m_store;
    TempoRange m_range;
    CSongArray& m_songs;
    std::FILE* m_err;
    QHash<QString, std::optional<AnalysisResult>> m_known;
};

void showProgress(std::FILE* err, int song, int songs, std::int64_t ms)
{
    constexpr int kWidth = 24;
    const int filled = songs > 0 ? std::min(kWidth, kWidth * std::max(0, song - 1) / songs) : 0;
    std::fprintf(err, "\r[%s%s] song %d of %d, %.1f min rendered ", QByteArray(filled, '#').constData(),
                 QByteArray(kWidth - filled, ' ').constData(), song, songs, ms / 60000.0);
    std::fflush(err);
}

} // namespace

int renderMix(const RenderOptions& options, const AppPaths& paths, std::FILE* err)
{
    const QFileInfo out(options.output);
    QTemporaryDir work(out.absolutePath() + QStringLiteral("/.spinhall-render-XXXXXX"));
    if (!work.isValid()) {
        say(err, QStringLiteral("cannot write %1: %2").arg(options.output, work.errorString()));
        return 1;
    }
    const QFileInfo cue(options.cueSheet);
    // The WAV as the sheet's FILE line names it: relative to the sheet's folder.
    const QString cueFileName = QDir(cue.absolutePath()).relativeFilePath(out.absoluteFilePath());
    if (!options.cueSheet.isEmpty()) {
        if (!QFileInfo(cue.absolutePath()).isWritable()) {
            say(err, QStringLiteral("cannot write the CUE sheet %1").arg(options.cueSheet));
            return 1;
        }
        if (!cueQuoted(cueFileName)) {
            say(err, QStringLiteral("cannot write the CUE sheet %1: a CUE sheet cannot name %2, which holds a line break "
                                    "or both kinds of quotation mark")
                         .arg(options.cueSheet, cueFileName));
            return 1;
        }
    }
    if (!QFileInfo(options.playList).isReadable()) {
        say(err, QStringLiteral("cannot read the play list %1").arg(options.playList));
        return 1;
    }

    VirtualClock clock;
    ConsoleMessages messages(err);
    ScriptedFileDialogs noDialogs;

    // The settings are read from a copy, so that seeding missing values or mending a
    // bad preset number never touches the user's file.
    const QString settingsCopy = work.filePath(QStringLiteral("Spinhall.conf"));
    QFile::copy(paths.settingsFile(), settingsCopy);

    CSongArray songs;
    readLibrary(paths, songs, err);

    PlayListModel list;
    PlayListCommands commands(list, songs, messages, noDialogs);
    if (!commands.LoadPlaylistFile(options.playList))
        return 1;
    const std::int64_t totalMs = dropUnplayable(list, songs, err);
    if (list.IsEmpty()) {
        say(err, QStringLiteral("%1 has no playable song").arg(options.playList));
        return 1;
    }
    const int songCount = list.GetCount();

    QString mainCardFile;
    std::vector<CueTrack> tracks;
    {
        // Only the main card writes its mix to a file, on a thread of its own while the
        // next pieces are mixed; the other (the headphone player's) is a null card, whose
        // silence no one would read.
        const QList<SoundDeviceEntry> devices = makeClockBackend(clock, QString())->devices();
        const SoundDeviceEntry mainCard = devices.value(1);
        const SoundDeviceEntry otherCard = devices.value(2, mainCard);
        auto audio = std::make_unique<AudioSystem>(makeClockBackend(clock, work.path(), mainCard.id, true), clock, messages);
        QStringList descriptions;
        for (const SoundDeviceEntry& d : devices)
            descriptions << d.description;

        SettingsStore store(settingsCopy);
        AppSettings settings;
        LoadSettings(store, descriptions, messages, settings);
        // A set is mixed through to its last song, whatever the window's option says.
        settings.AutoMix = true;
        settings.RandomListFill = false;

        mainCardFile = work.filePath(mainCard.description + QStringLiteral(".wav"));
        auto output = std::make_unique<CSoundOutput>(*audio);
        output->CreateAll(mainCard.id, otherCard.id);

        CrossfadeModel curves(store);
        CueSheetView view(clock);
        CRuntimeRandom random;
        PlayListQueue queue(list, [] { return std::span<CSongRecord* const>(); }, settings, random);
        RenderAnalysis analysis(paths, settings, songs, err);
        auto player = std::make_unique<MainPlayer>(
            MainPlayer::Deps { clock, messages, *output, songs, queue, settings, curves, view });
        player->SetAnalysisLookup([&analysis](const QString& path) { return analysis.find(path); });

        player->PressPlay();
        // A bound in case a song never ends: every song's length plus a minute.
        const std::int64_t limitMs = options.seconds ? std::int64_t(*options.seconds) * 1000 : totalMs + 60000;
        std::int64_t nextProgress = 0;
        // Done when the last song's end has stopped the player: it goes on by itself
        // while a playable song is left.
        const auto finished = [&] { return !player->m_bPlayerOn && !player->IsMixing(); };
        while (clock.nowMs() < limitMs && (options.seconds || !finished())) {
            clock.advance(std::min<std::int64_t>(kStepMs, limitMs - clock.nowMs()));
            if (options.progress && clock.nowMs() >= nextProgress) {
                showProgress(err, player->SongsStarted(), songCount, clock.nowMs());
                nextProgress = clock.nowMs() + kProgressEveryMs;
            }
        }
        if (options.progress) {
            showProgress(err, songCount + 1, songCount, clock.nowMs());
            std::fputc('\n', err);
        }
        // Channels, then devices, then the cards: the wav file is complete once its
        // card has closed.
        player.reset();
        output.reset();
        audio.reset();
        tracks = view.Tracks();
    }

    if (std::rename(QFile::encodeName(mainCardFile).constData(), QFile::encodeName(out.absoluteFilePath()).constData()) != 0) {
        say(err, QStringLiteral("cannot write %1: %2").arg(options.output, QString::fromLocal8Bit(std::strerror(errno))));
        return 1;
    }
    // The sheets only once the WAV they name is in place.
    return options.cueSheet.isEmpty() ? 0 : writeCueSheets(tracks, out, cue.absoluteFilePath(), cueFileName, err);
}
