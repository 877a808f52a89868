#pragma once
// The song library of the main window, without its widgets: the song array, the
// identifier counter, the directory list, the two files in the data folder and the
// full scan.
//
// Files: "spinhallmp3database.shd" and "DirStatus.dat" in the data folder.  Both are
// replaced atomically (a crash while saving leaves the previous file); the database as
// each of the last runs found it is kept beside it (platform/FileBackups.h).  A database that
// cannot be decoded is renamed aside (".damaged-<time>") and counts as missing, so a
// full scan follows and the damaged file is never overwritten.
//
// The directory status file vouches for the database: a start trusts the database only
// beside it.  A scan removes it when it starts and writes it again only after the new
// database is saved, so a quit or a crash at any moment of a scan makes the next start
// scan again instead of trusting a library that was never finished.
//
// User-interface thread only (the scan's walk runs on a worker of its own).

#include "library/CSongArray.h"
#include "library/LibraryScanJob.h"
#include "platform/AppPaths.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class Clock;
class MessageService;

class SongLibrary {
public:
    SongLibrary(Clock& clock, MessageService& messages, AppPaths paths);
    ~SongLibrary();

    // Every library song in database order; owns the records.
    CSongArray m_arrSongs;
    // The identifier the next song added by a scan receives.
    std::int32_t m_nSongCounter = 0;

    // The directory list (combo box 1064): "ALL SONGS" first, then the directories that
    // hold songs, each ending with "/".  Its first entry is the one to select.
    const QStringList& DirectoryList() const { return m_arrDirectories; }

    // Replaces the library by the database file.  False (and an empty library) when it
    // is missing, unreadable, empty or damaged.  A damaged one is set aside; the notice
    // saying so waits for the scan that rebuilds the library (PendingNotice), so that it
    // never holds that scan up.
    bool LoadDatabase();
    // Writes the library in its current order; false, with a message, when it fails.
    bool SaveDatabase();
    // Start-up: the database and the directory list from their files.  False when a full
    // scan must run instead (either file missing, or the database unusable).
    bool LoadLibraryAtStartup();

    // True once the library holds a finished set of songs: loaded from the database or
    // built by a scan that ran to its end.  Before that (the first scan still running)
    // there is nothing to save.
    bool IsComplete() const { return m_bComplete; }
    // The notice of a damaged database set aside, shown when the rebuild ends.
    QString PendingNotice() const { return m_strPendingNotice; }

    // Gives the song the next identifier and appends it.
    CSongRecord* AddSong(std::unique_ptr<CSongRecord> song);

    // Asks whether to refresh the whole library (Yes, No, Cancel).  On Yes the counter is
    // reset and true returned: the caller empties the play list and runs ScanDrives.
    bool ConfirmRefresh();

    // The full scan: plan is walked on a worker; then the library and the directory list
    // are replaced, the database and the directory status file are saved (in that order)
    // and onFinished runs (user-interface thread), where the caller applies the directory
    // filter and shows its window.  Until then the previous library stays as it was in
    // memory, and the directory status file is gone.  False while a scan is running.
    bool ScanDrives(ScanPlan plan, LibraryScanJob::ProgressFn onProgress, std::function<void()> onFinished);
    bool IsScanning() const { return m_scanJob.IsRunning(); }

    QString DatabasePath() const;
    QString DirectoryStatusPath() const;

private:
    void applyScanResult(ScanResult&& result);

    MessageService& m_messages;
    AppPaths m_paths;
    QStringList m_arrDirectories;
    QString m_strPendingNotice;
    bool m_bComplete = false;
    LibraryScanJob m_scanJob;
    bool m_bBackedUp = false; // the database's backups were rotated this run
};

inline const QString& refreshQuestion()
{
    static const QString text = QStringLiteral(
        "This will refresh the whole song database. The songs currently in your playlist will be removed, this may "
        "take a few minutes and may intterupt playback if you are currently playing a song. Are you sure you want to "
        "refresh the database?");
    return text;
}
