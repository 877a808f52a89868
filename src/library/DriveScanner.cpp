/*
 * Finds song files below a set of roots and then reads their tags into records. The directory pass
 * walks each root with an explicit stack and stores the song names of each folder that has some,
 * indexed by path. The file pass goes through the sorted directory list, looks each folder up in
 * that index and reads its songs. Both passes share the progress counters and the cancel flag, and
 * the visited set spans all roots, so overlapping roots do not yield a directory twice. The
 * directory pass has to come first, since the file pass reads only what it stored.
 */
#include "library/DriveScanner.h"

#include "audio/SongFormats.h"
#include "library/DirectoryList.h"
#include "library/SongText.h"
#include "library/TagFile.h"

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// Name order within a directory: letter case ignored, then the bytes.
bool nameLess(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes above 0x7F, as in UTF-8 names, sort after ASCII whether
        // or not char is signed.
        const auto x = static_cast<unsigned char>(asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(asciiLower(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Reached only when the names differ at most in letter case; "A.mp3" then comes before
    // "a.mp3", which keeps the order definite.
    return a < b;
}

struct Entry {
    QByteArray name;
    unsigned char type;
};

// Every entry of a directory except "." and "..", sorted by name; false when it cannot
// be listed.
bool listDirectory(const QByteArray& path, std::vector<Entry>& entries, int& fdOut, DIR*& dirOut)
{
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return false;
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        entries.push_back({ QByteArray(n), e->d_type });
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return nameLess(a.name, b.name); });
    // The descriptor belongs to the DIR stream: the caller may use it until closedir() and must
    // not close it separately.
    fdOut = ::dirfd(dir);
    dirOut = dir;
    return true;
}

} // namespace

// The flag is held by pointer, so it must outlive the scanner; a null pointer means the scan
// cannot be cancelled.
DriveScanner::DriveScanner(ProgressFn progress, const std::atomic<bool>* cancel)
    : m_fnProgress(std::move(progress))
    , m_cancel(cancel)
{
}

void DriveScanner::report() const
{
    if (m_fnProgress)
        m_fnProgress(m_progress);
}

ScanResult DriveScanner::Run(const ScanPlan& plan)
{
    for (const ScanRoot& root : plan.roots) {
        if (cancelled())
            break;
        ScanDirectoryTree(root, plan.pseudoDevices);
    }
    ScanResult result;
    result.directoryList = DirectoryList();
    result.songs = ScanListedDirectories(result.directoryList);
    return result;
}

void DriveScanner::ScanDirectoryTree(const ScanRoot& root, const QSet<quint64>& pseudoDevices)
{
    QByteArray rootPath = pathBytes(root.path);
    if (!rootPath.endsWith('/'))
        rootPath += '/';
    struct stat st {};
    // Marking the root as visited here also drops a root that an earlier root's walk has already
    // reached.
    if (::stat(rootPath.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || !m_visited.insert({ st.st_dev, st.st_ino }).second)
        return;
    const dev_t rootDevice = st.st_dev;

    // Directories still to list; the top is listed next.
    std::vector<QByteArray> pending { rootPath };
    std::vector<Entry> entries;
    while (!pending.empty() && !cancelled()) {
        const QByteArray path = std::move(pending.back());
        pending.pop_back();
        // Counted before listing, so a directory that cannot be read still moves the progress on.
        ++m_progress.foldersSearched;

        entries.clear();
        int fd = -1;
        DIR* dir = nullptr;
        if (!listDirectory(path, entries, fd, dir)) {
            report();
            continue;
        }
        Folder folder;
        std::vector<QByteArray> subdirectories;
        for (const Entry& e : entries) {
            // By the name alone: the scan never opens a file to learn what it is.
            const bool song = songFormatOfName(e.name.constData(), size_t(e.name.size())).has_value();
            if (e.type == DT_REG) {
                if (song)
                    folder.songs.push_back(e.name);
                continue;
            }
            // FIFOs, sockets and devices are neither songs nor folders.
            if (e.type != DT_DIR && e.type != DT_LNK && e.type != DT_UNKNOWN)
                continue;
            // Only links and entries whose type the file system did not report need this extra
            // call; a plain directory comes here too, for its device and inode numbers.
            struct stat child {};
            // Follows links; a dangling link or a link loop fails here and is skipped.
            if (::fstatat(fd, e.name.constData(), &child, 0) != 0)
                continue;
            if (S_ISREG(child.st_mode)) {
                if (song)
                    folder.songs.push_back(e.name);
                continue;
            }
            if (!S_ISDIR(child.st_mode))
                continue;
            // This test comes before the visited set is updated, so a directory refused under this
            // root's rule can still be entered from a later root that allows it.
            if (child.st_dev != rootDevice
                && (root.stayOnDevice || pseudoDevices.contains(quint64(child.st_dev))))
                continue;
            // Marked when queued rather than when listed, so two links to one directory cannot
            // both get into the pending list.
            if (!m_visited.insert({ child.st_dev, child.st_ino }).second)
                continue;
            subdirectories.push_back(path + e.name + '/');
        }
        ::closedir(dir);

        // Reversed, so the first subdirectory is listed next (depth first, name order).
        pending.insert(pending.end(), std::make_move_iterator(subdirectories.rbegin()),
                       std::make_move_iterator(subdirectories.rend()));
        m_progress.songsFound += int(folder.songs.size());
        if (!folder.songs.empty()) {
            // The index is the size before the push_back below, which is the position the folder
            // is about to take; swapping the two lines would point one past it.
            m_folderByPath.insert(pathFromBytes(path), m_folders.size());
            m_folders.push_back(std::move(folder));
        }
        report();
    }
}

QStringList DriveScanner::DirectoryList() const
{
    QStringList list = m_folderByPath.keys();
    list.append(allSongsEntry());
    sortDirectoryList(list);
    return list;
}

std::vector<std::unique_ptr<CSongRecord>> DriveScanner::ScanListedDirectories(const QStringList& directoryList)
{
    std::vector<std::unique_ptr<CSongRecord>> songs;
    songs.reserve(size_t(m_progress.songsFound));
    for (const QString& directory : directoryList) {
        if (cancelled())
            break;
        if (directory == allSongsEntry())
            continue;
        const auto it = m_folderByPath.constFind(directory);
        // A listed directory that the directory pass did not store is passed over, so a caller may
        // hand in any list.
        if (it != m_folderByPath.cend())
            ScanDirectoryFiles(directory, m_folders[*it], songs);
    }
    return songs;
}

void DriveScanner::ScanDirectoryFiles(const QString& directory, const Folder& folder,
                                      std::vector<std::unique_ptr<CSongRecord>>& songs)
{
    // Songs are opened relative to their folder: no path to build and walk for each.
    const int dirFd = ::open(pathBytes(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    for (const QByteArray& name : folder.songs) {
        if (cancelled())
            break;
        const QString fileName = pathFromBytes(name);
        // If the folder could not be opened, each song is read through its directory and name
        // instead, so every stored name still yields a record unless the scan is cancelled.
        songs.push_back(dirFd >= 0 ? readSongFileAt(dirFd, name, directory, fileName) : readSongFile(directory, fileName));
        ++m_progress.songsRead;
        report();
    }
    if (dirFd >= 0)
        ::close(dirFd);
}
