#pragma once
// The analysis's results on the library's songs: a detected tempo becomes the record's
// detected BPM (CSongRecord::GetDetectedBpm), which the list, the sort, the find dialog
// and pitch matching use wherever the DJ gave no BPM.  Nothing is written to the song
// database or to a tag: the analysis's store keeps the tempo, and a rescan that makes new
// records finds it there again.
//
// Threads: user-interface thread only.

#include <QObject>
#include <QStringList>

class AnalysisService;
class CSongArray;

class LibraryAnalysis final : public QObject {
    Q_OBJECT
public:
    LibraryAnalysis(CSongArray& songs, AnalysisService& service, QObject* parent = nullptr);

    // The library was loaded or rebuilt by a scan: the tempos already known go onto the
    // new records and every song is handed to the analysis, in library order.
    void LibraryReplaced();
    // The play list's songs, in play order (full paths).
    void PlayListChanged(const QStringList& paths);

signals:
    // Songs' detected tempos changed: the lists redraw.  At most once per batch of
    // results.
    void tempiChanged();

private:
    void applyTo(const QString& path);
    void applyAll();

    CSongArray& m_songs;
    AnalysisService& m_service;
    bool m_bChanged = false;
};
