// Drive scan speed over a generated tree of 20,000 MP3-named files in 2,000 folders
// (10,000 other files beside them), walked through the music-folder settings.
//
// Floor, measured in the same run: a plain walk that lists the same tree and reads the
// last 128 bytes of every *.mp3 file.  Both run several times on a warm cache; the best
// of each is compared.  Prints "scan/floor: R" (goal: R <= 1.5).

#include "library/ScanPlanning.h"
#include "library/SongLibrary.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "settings/RegistrySettings.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFolders = 2000;
constexpr int kSongsPerFolder = 10;
constexpr int kOthersPerFolder = 5;
constexpr int kRuns = 5;

bool writeFile(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return ok;
}

// 40 artists x 50 albums; each album folder holds 10 songs (200 bytes, tagged) and 5
// other files.
bool makeTree(const QByteArray& root)
{
    QByteArray tag(128, '\0');
    std::memcpy(tag.data(), "TAG", 3);
    std::memcpy(tag.data() + 97, "!120", 4);
    tag[127] = 13;
    const QByteArray song = QByteArray(72, char(0xAA)) + tag;
    for (int f = 0; f < kFolders; ++f) {
        const QByteArray artist = root + "Artist " + QByteArray::number(f / 50) + '/';
        const QByteArray album = artist + "Album " + QByteArray::number(f % 50) + '/';
        if (f % 50 == 0 && ::mkdir(artist.constData(), 0755) != 0)
            return false;
        if (::mkdir(album.constData(), 0755) != 0)
            return false;
        for (int s = 0; s < kSongsPerFolder; ++s) {
            QByteArray t = song;
            const QByteArray title = "Track " + QByteArray::number(s);
            std::memcpy(t.data() + 72 + 3, title.constData(), size_t(title.size()));
            if (!writeFile(album + QByteArray::number(s) + " - Track.mp3", t))
                return false;
        }
        for (int o = 0; o < kOthersPerFolder; ++o) {
            if (!writeFile(album + "cover " + QByteArray::number(o) + ".jpg", QByteArray(200, 'j')))
                return false;
        }
    }
    return true;
}

bool isMp3(const char* name)
{
    const size_t n = std::strlen(name);
    return n >= 4 && name[n - 4] == '.' && (name[n - 3] | 0x20) == 'm' && (name[n - 2] | 0x20) == 'p' && name[n - 1] == '3';
}

// The floor: list every folder, read the last 128 bytes of every *.mp3.
int plainWalk(const QByteArray& dir)
{
    int tags = 0;
    DIR* d = ::opendir(dir.constData());
    if (!d)
        return 0;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        const QByteArray path = dir + e->d_name;
        if (e->d_type == DT_DIR) {
            tags += plainWalk(path + '/');
        } else if (isMp3(e->d_name)) {
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            char tag[128];
            if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size >= 128
                && ::pread(fd, tag, sizeof tag, st.st_size - 128) == 128)
                ++tags;
            if (fd >= 0)
                ::close(fd);
        }
    }
    ::closedir(d);
    return tags;
}

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace

int main()
{
    QTemporaryDir home;
    QTemporaryDir tree;
    if (!home.isValid() || !tree.isValid())
        return 1;
    const QByteArray root = QFile::encodeName(tree.path()) + '/';
    if (!makeTree(root)) {
        std::fprintf(stderr, "cannot make the tree\n");
        return 1;
    }

    const AppPaths paths = AppPaths::portable(home.path());
    SettingsStore store(paths.settingsFile());
    {
        CRegistrySettings reg(store);
        reg.OpenOrCreate(QStringLiteral("Music Folders\\"));
        reg.WriteString(QStringLiteral("Folder1"), tree.path());
    }
    VirtualClock clock;
    ConsoleMessages messages;
    SongLibrary library(clock, messages, paths);

    double best = 1e9, bestFloor = 1e9;
    qsizetype songs = 0;
    int floorTags = 0;
    // The first round warms the cache and is measured like the others.
    for (int run = 0; run < kRuns; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        floorTags = plainWalk(root);
        bestFloor = std::min(bestFloor, seconds(std::chrono::steady_clock::now() - t0));

        t0 = std::chrono::steady_clock::now();
        library.m_nSongCounter = 0;
        library.ScanDrives(planLibraryScan(store, DriveOptions {}), {}, {});
        clock.advance(0);
        best = std::min(best, seconds(std::chrono::steady_clock::now() - t0));
        songs = library.m_arrSongs.GetSize();
    }
    if (songs != kFolders * kSongsPerFolder || floorTags != songs) {
        std::fprintf(stderr, "scan found %lld songs, floor read %d tags\n", static_cast<long long>(songs), floorTags);
        return 1;
    }
    std::printf("scan: %.1f ms, floor: %.1f ms (%lld songs)\n", best * 1e3, bestFloor * 1e3,
                static_cast<long long>(songs));
    std::printf("scan/floor: %.2f\n", best / bestFloor);
    return 0;
}
