/*
 * Keeps the song array, the directory list and their two files in step. At start-up both are
 * loaded, or false tells the caller to run a scan. A scan first removes the status file, and its
 * result then replaces the library in memory, after which the database and the status file are
 * written in that order. Failures reach the user through the message service, except that the
 * notice of a damaged database waits in m_strPendingNotice until a scan has ended.
 */
#include "library/SongLibrary.h"

#include "library/DirectoryList.h"
#include "library/SongDatabase.h"
#include "platform/AtomicFile.h"
#include "platform/FileBackups.h"
#include "platform/FileNames.h"
#include "platform/Messages.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

SongLibrary::SongLibrary(Clock& clock, MessageService& messages, AppPaths paths)
    : m_messages(messages)
    , m_paths(std::move(paths))
    , m_scanJob(clock)
{
}

// Members are destroyed in reverse order of declaration, so m_scanJob, whose finish callback uses
// this object, goes before the lists, the paths and the pending notice.
SongLibrary::~SongLibrary() = default;

QString SongLibrary::DatabasePath() const
{
    return m_paths.dataFile(songDatabaseFileName());
}

QString SongLibrary::DirectoryStatusPath() const
{
    return m_paths.dataFile(directoryStatusFileName());
}

bool SongLibrary::LoadDatabase()
{
    // Emptied before the file is read, so every failure below leaves an empty, incomplete library
    // rather than the old one.
    m_arrSongs.RemoveAll();
    m_bComplete = false;
    const QString path = DatabasePath();
    QByteArray bytes;
    // A missing, unreadable or empty file ends here without a notice; only bytes that fail to
    // decode are set aside and reported.
    if (!readWholeFile(path, bytes) || bytes.isEmpty())
        return false;
    std::vector<std::unique_ptr<CSongRecord>> songs;
    if (!decodeSongDatabase(bytes, songs)) {
        const QString aside = setAsideDamaged(path);
        m_strPendingNotice = aside.isEmpty()
            ? QStringLiteral("The song database \"%1\" is damaged and could not be read. The song library will be "
                             "rebuilt.")
                  .arg(path)
            : QStringLiteral("The song database \"%1\" is damaged and could not be read. It was kept as \"%2\" "
                             "and the song library will be rebuilt.")
                  .arg(path, aside);
        return false;
    }
    // Uses Add and not AddSong, so loading hands out no new identifiers and leaves m_nSongCounter
    // alone.
    for (auto& song : songs)
        m_arrSongs.Add(std::move(song));
    m_bComplete = true;
    return true;
}

bool SongLibrary::SaveDatabase()
{
    // Stays empty when the data folders cannot be made; the message at the end then names the
    // database path instead.
    QString error;
    if (m_paths.ensureDirs()) {
        // Tried once a run: a second try would keep this run's library, not what the run found.
        QString noBackup;
        if (!m_bBackedUp) {
            rotateBackups(DatabasePath(), kBackupGenerations, &noBackup);
            // Set whether or not the rotation worked. A failed backup does not stop the save, and
            // its warning is shown only once the new database is in place.
            m_bBackedUp = true;
        }
        // Streamed: a large library is never held twice in memory.
        AtomicFileWriter file(DatabasePath());
        // A piece the file refused is reported by commit().
        writeSongDatabase(m_arrSongs, [&file](QByteArrayView piece) { return file.write(piece); });
        if (file.commit(&error)) {
            if (!noBackup.isEmpty())
                m_messages.show({ noBackupMessage(DatabasePath(), noBackup), appTitle(), MsgIcon::Warning });
            return true;
        }
    }
    m_messages.show({ QStringLiteral("The song database could not be saved (%1). The previous one was kept.")
                          .arg(error.isEmpty() ? DatabasePath() : error),
                      appTitle(), MsgIcon::Error });
    return false;
}

bool SongLibrary::LoadLibraryAtStartup()
{
    const QString statusPath = DirectoryStatusPath();
    // Both files are required before either is read, so a database left without its status file by
    // an unfinished scan is not even opened.
    if (!QFileInfo::exists(DatabasePath()) || !QFileInfo::exists(statusPath))
        return false;
    QByteArray status;
    if (!readWholeFile(statusPath, status) || !LoadDatabase())
        return false;
    QStringList entries = decodeDirectoryStatus(status);
    // The entry for all songs is added when the file lacks it, so the list always offers the whole
    // library.
    if (!entries.contains(allSongsEntry()))
        entries.append(allSongsEntry());
    sortDirectoryList(entries);
    m_arrDirectories = entries;
    return true;
}

CSongRecord* SongLibrary::AddSong(std::unique_ptr<CSongRecord> song)
{
    // The song gets the counter's value before it is raised: from 0, three songs receive 0, 1 and
    // 2.
    song->SetSongId(m_nSongCounter++);
    return m_arrSongs.Add(std::move(song));
}

bool SongLibrary::ConfirmRefresh()
{
    const MsgAnswer answer =
        m_messages.show({ refreshQuestion(), QStringLiteral("Refresh?"), MsgIcon::Question, MsgButtons::YesNoCancel });
    if (answer != MsgAnswer::Yes)
        return false;
    // The reset happens here and not in ScanDrives, so a scan started without this question goes
    // on counting from the current value.
    m_nSongCounter = 0;
    return true;
}

bool SongLibrary::ScanDrives(ScanPlan plan, LibraryScanJob::ProgressFn onProgress, std::function<void()> onFinished)
{
    // Checked before anything is touched. A refused call drops its plan and callbacks, and
    // onFinished does not run for it.
    if (IsScanning())
        return false;
    // From here until the new database is saved, the files on disk are no finished
    // library: without the status file the next start scans again.
    QFile::remove(DirectoryStatusPath());
    return m_scanJob.Start(std::move(plan), std::move(onProgress),
                           [this, done = std::move(onFinished)](ScanResult&& result) {
                               // The order matters: the library is replaced and saved before the
                               // caller's callback looks at it, and the notice comes last. The
                               // notice is emptied as it is handed over, so it appears once.
                               applyScanResult(std::move(result));
                               if (done)
                                   done();
                               // Once the library is back in its window.
                               if (!m_strPendingNotice.isEmpty())
                                   m_messages.show({ std::exchange(m_strPendingNotice, QString()), appTitle(),
                                                     MsgIcon::Warning });
                           });
}

void SongLibrary::applyScanResult(ScanResult&& result)
{
    // The array owns its records, so pointers to the previous songs are invalid from here on.
    m_arrSongs.RemoveAll();
    m_arrDirectories = std::move(result.directoryList);
    for (auto& song : result.songs)
        AddSong(std::move(song));
    // Set before any saving: the library in memory is whole even if the data folder cannot be
    // written.
    m_bComplete = true;

    // A data folder that cannot take a file was reported when the program started.
    if (!m_paths.dataWritable())
        return;
    // The database first: the status file beside it says it is whole.
    QStringList refused;
    const QByteArray status = encodeDirectoryStatus(m_arrDirectories, &refused);
    QString error;
    // SaveDatabase has already told the user. Returning here leaves the status file missing, so
    // the next start scans again.
    if (!SaveDatabase())
        return;
    if (!m_paths.ensureDirs() || !writeFileAtomically(DirectoryStatusPath(), status, &error)) {
        m_messages.show({ QStringLiteral("The directory list could not be saved (%1).")
                              .arg(error.isEmpty() ? DirectoryStatusPath() : error),
                          appTitle(), MsgIcon::Error });
    } else if (!refused.isEmpty()) {
        QString names;
        for (const QString& folder : refused)
            names += QStringLiteral("\n\"%1\"").arg(printableFileName(folder));
        // Both values go in with one arg() call, so a "%1" or "%2" inside a path or folder name is
        // not taken for a placeholder.
        m_messages.show({ QStringLiteral("The directory list \"%1\" was saved without these folders, because it "
                                         "cannot hold their names (a line break in them). Their songs stay in the "
                                         "library under ALL SONGS.%2")
                              .arg(DirectoryStatusPath(), names),
                          appTitle(), MsgIcon::Warning });
    }
}
