#pragma once
// The drive scan's work, without any window: the directory pass over each drive or
// music folder and the file pass that reads every song's tag.  Any thread may run it;
// it touches only its own data (LibraryScanJob runs it on a worker).
//
// Directory pass: every directory below a root is listed once (a directory met again
// through a symbolic link or a bind mount is skipped, so link loops end), depth first,
// without a depth limit and without recursion.  A directory enters the directory list
// when it directly holds at least one regular song file: a name ending in one of the
// song formats' extensions (audio/SongFormats.h: ".mp3", ".flac", ".m4a"..., any case).
// A drive's walk stays on the drive's file system; a music folder's walk may enter
// other mounted file systems except pseudo ones.  Unreadable or vanished directories
// contribute nothing.
//
// File pass: for each directory of the sorted directory list ("ALL SONGS" skipped by
// its text), a song per song file in name order (letter case ignored, then bytes).

#include "library/CSongRecord.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include <sys/types.h>

struct ScanRoot {
    QString path;              // a directory; a missing final "/" is added
    bool stayOnDevice = false; // drives: never enter another mounted file system
};

struct ScanPlan {
    std::vector<ScanRoot> roots;
    QSet<quint64> pseudoDevices; // file systems a walk never enters (from the mount table)
};

struct ScanProgress {
    int foldersSearched = 0; // directories listed so far
    int songsFound = 0;      // song files seen by the directory pass
    int songsRead = 0;       // songs whose tag the file pass has read
};

struct ScanResult {
    QStringList directoryList; // "ALL SONGS" first
    std::vector<std::unique_ptr<CSongRecord>> songs; // no identifiers yet
};

class DriveScanner {
public:
    using ProgressFn = std::function<void(const ScanProgress&)>;

    // progress is called after every directory and every song, on the scanning thread.
    // When *cancel turns true the scan stops early (its result is then incomplete).
    explicit DriveScanner(ProgressFn progress = {}, const std::atomic<bool>* cancel = nullptr);

    // Both passes over every root of the plan.
    ScanResult Run(const ScanPlan& plan);

    // The directory pass of one root; pseudoDevices: file systems never entered.
    void ScanDirectoryTree(const ScanRoot& root, const QSet<quint64>& pseudoDevices = {});
    // "ALL SONGS" and every directory found so far, sorted.
    QStringList DirectoryList() const;
    // The file pass over a directory list.
    std::vector<std::unique_ptr<CSongRecord>> ScanListedDirectories(const QStringList& directoryList);

    const ScanProgress& Progress() const { return m_progress; }

private:
    struct Folder {
        std::vector<QByteArray> songs; // file names, sorted
    };
    struct DirId {
        dev_t dev;
        ino_t ino;
        bool operator==(const DirId&) const = default;
    };
    struct DirIdHash {
        size_t operator()(const DirId& d) const { return std::hash<quint64>()(quint64(d.dev) * 1000003u ^ quint64(d.ino)); }
    };

    void ScanDirectoryFiles(const QString& directory, const Folder& folder,
                            std::vector<std::unique_ptr<CSongRecord>>& songs);
    bool cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }
    void report() const;

    ProgressFn m_fnProgress;
    const std::atomic<bool>* m_cancel;
    ScanProgress m_progress;
    std::unordered_set<DirId, DirIdHash> m_visited;
    std::vector<Folder> m_folders;
    QHash<QString, size_t> m_folderByPath;
};
