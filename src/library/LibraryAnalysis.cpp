/*
 * Puts the tempos the analysis finds onto the song records and gives the analysis its songs to
 * work on. A result for one path changes one record and sets m_bChanged; the songs-left signal
 * then turns a set flag into a single tempiChanged. A changed range or a replaced library goes
 * over every record instead.
 */
#include "library/LibraryAnalysis.h"

#include "library/AnalysisService.h"
#include "library/CSongArray.h"

LibraryAnalysis::LibraryAnalysis(CSongArray& songs, AnalysisService& service, QObject* parent)
    : QObject(parent)
    , m_songs(songs)
    , m_service(service)
{
    connect(&service, &AnalysisService::analysed, this, &LibraryAnalysis::applyTo);
    // The service tells the songs left once after each batch: the batch is applied.
    connect(&service, &AnalysisService::songsLeftChanged, this, [this] {
        // The exchange clears the flag before the signal goes out, so a slot that leads back here
        // does not emit a second time.
        if (std::exchange(m_bChanged, false))
            emit tempiChanged();
    });
    connect(&service, &AnalysisService::rangeChanged, this, [this] {
        applyAll();
        if (std::exchange(m_bChanged, false))
            emit tempiChanged();
    });
}

void LibraryAnalysis::applyTo(const QString& path)
{
    CSongRecord* song = m_songs.FindByPath(path);
    if (!song)
        return;
    const std::optional<AnalysisResult> result = m_service.Find(path);
    // No result counts as 0, so a tempo the service no longer gives is taken off the record as
    // well.
    const double bpm = result ? result->bpm : 0.0;
    if (song->GetDetectedBpm() != bpm) {
        song->SetDetectedBpm(bpm);
        m_bChanged = true;
    }
}

void LibraryAnalysis::applyAll()
{
    for (CSongRecord* song : m_songs) {
        const std::optional<AnalysisResult> result = m_service.Find(song->GetFullPath());
        const double bpm = result ? result->bpm : 0.0;
        if (song->GetDetectedBpm() != bpm) {
            song->SetDetectedBpm(bpm);
            m_bChanged = true;
        }
    }
}

void LibraryAnalysis::LibraryReplaced()
{
    applyAll();
    if (std::exchange(m_bChanged, false))
        emit tempiChanged();
    QStringList paths;
    paths.reserve(m_songs.GetSize());
    for (const CSongRecord* song : m_songs)
        paths.append(song->GetFullPath());
    m_service.SetLibrary(paths);
}

void LibraryAnalysis::PlayListChanged(const QStringList& paths)
{
    m_service.SetPlayList(paths);
}
