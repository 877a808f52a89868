#pragma once
// The live recording and stream on a null main card under virtual time, with a "set"
// to play: songs that are tones, each started on the card as the main player starts a
// song, and announced to LiveOutput as its view would.

#include "WavCardRig.h"

#include "audio/CardMixer.h"
#include "audio/LiveOutput.h"
#include "audio/SoundCard.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QRegularExpression>

#include <memory>

struct LiveRig {
    explicit LiveRig(RecordingFormat format = RecordingFormat::Flac)
    {
        settings.recording.Format = format;
        settings.recording.Folder = dir.filePath(QStringLiteral("Recordings"));
        live = std::make_unique<LiveOutput>(LiveOutput::Deps { clock, messages, settings, [this] { return mainCard; } });
    }
    ~LiveRig()
    {
        live.reset();
        songs.clear();
    }

    // A song: a second of a tone at hz on a looping buffer, started at once (the one
    // before stops) and announced as title by artist.
    void startSong(double hz, const QString& title, const QString& artist = QString())
    {
        auto song = std::make_unique<CSoundBuffer>(messages);
        song->Create(device, kCardFormat, true, kCardFormat.bytesPerSecond());
        loadBuffer(*song, sinePcm(kCardFormat, hz, 0.5, kCardFormat.rate));
        song->SetVolume(100);
        if (!songs.empty())
            songs.back()->Stop();
        song->Play();
        songs.push_back(std::move(song));
        live->SongStarted(CueTrack { 0, title, artist });
    }
    void stopSongs()
    {
        if (!songs.empty())
            songs.back()->Stop();
        live->PlayerStopped();
    }

    // The recordings (audio files, not CUE sheets) in the folder, oldest name first.
    QStringList recordings() const
    {
        QStringList files = QDir(settings.recording.Folder).entryList(QDir::Files, QDir::Name);
        files.removeIf([](const QString& f) { return f.endsWith(QLatin1String(".cue")); });
        for (QString& f : files)
            f = QDir(settings.recording.Folder).filePath(f);
        return files;
    }

    VirtualClock clock;
    ScriptedMessages messages;
    QTemporaryDir dir;
    AppSettings settings;
    AudioSystem audio { QStringLiteral("null"), clock, messages };
    CSoundDevice device { audio, QStringLiteral("null:1"), QStringLiteral("Main") };
    std::shared_ptr<SoundCard> mainCard = device.card();
    std::unique_ptr<LiveOutput> live;
    std::vector<std::unique_ptr<CSoundBuffer>> songs;
};

// The tracks of a CUE sheet: title, performer and start in ms.
struct SheetTrack {
    QString title;
    QString performer;
    std::int64_t startMs = -1;
};
inline std::vector<SheetTrack> readCueTracks(const QByteArray& sheet)
{
    std::vector<SheetTrack> tracks;
    static const QRegularExpression index(QStringLiteral("INDEX 01 (\\d+):(\\d\\d):(\\d\\d)"));
    // In double quotes, or in single ones when the text holds a double quote.
    static const QRegularExpression quoted(QStringLiteral("([\"'])(.*)\\1$"));
    for (const QString& raw : QString::fromUtf8(sheet).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("TRACK ")))
            tracks.emplace_back();
        if (tracks.empty())
            continue;
        if (line.startsWith(QLatin1String("TITLE ")))
            tracks.back().title = quoted.match(line).captured(2);
        if (line.startsWith(QLatin1String("PERFORMER ")))
            tracks.back().performer = quoted.match(line).captured(2);
        if (const auto m = index.match(line); m.hasMatch()) {
            tracks.back().startMs = (m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong()) * 1000
                + m.captured(3).toLongLong() * 1000 / 75;
        }
    }
    return tracks;
}
