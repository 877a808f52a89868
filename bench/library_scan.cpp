// Drive scan speed over a generated tree of 20,000 MP3-named files in 2,000 folders
// (10,000 other files beside them), walked through the music-folder settings.
//
// Floor, measured in the same run: a plain walk that lists the same tree and reads the
// last 128 bytes of every *.mp3 file.  Both run several times on a warm cache; the best
// of each is compared.  Prints "scan/floor (ID3v1 tree): R".
//
// A second tree holds the same songs as the files of other programs mostly are: 9 KB
// each, an ID3v2.4 tag with the five fields in front and no ID3v1 tag, so every song's
// tag is parsed.  Its floor reads what any reader of both tags must: the first 4 KB and
// the last 128 bytes of every *.mp3.  Prints "id3v2 scan/floor: R" (goal R <= 1.8).  The
// songs share the artist, album, genre and BPM frames byte for byte (an album's songs
// mostly share the first three), which the scan takes over from the song before; only
// the title goes through TagLib.  Both scans also save the library's database, written
// in full and synced to disk, which the floors do not.
//
// A third tree mixes the formats a DJ's folder holds: each album's songs are MP3, FLAC,
// WAV, AIFF, Ogg Vorbis, Opus and M4A files in turn (a tenth of a second of audio each,
// tagged with title, artist and BPM in the format's own tag).  Its floor reads the first
// 4 KB and the last 128 bytes of every song file, what any tag reader must.  Prints
// "mixed scan/floor: R" (no goal: R - 1 is what TagLib's parsing of the formats adds).

#include "audio/SongFormats.h"
#include "library/Id3v2Tag.h"
#include "library/ScanPlanning.h"
#include "library/SongLibrary.h"
#include "library/TagFile.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "settings/RegistrySettings.h"
#include "support/SongFiles.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>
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
constexpr int kTaggedFolders = 500;
constexpr int kMixedFolders = 500;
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

// What one song file holds: its number s in the folder gives its title.
using SongBytes = QByteArray (*)(int s);

// 200 bytes ending with an ID3v1 tag.
QByteArray id3v1Song(int s)
{
    QByteArray tag(128, '\0');
    std::memcpy(tag.data(), "TAG", 3);
    std::memcpy(tag.data() + 97, "!120", 4);
    tag[127] = 13;
    const QByteArray title = "Track " + QByteArray::number(s);
    std::memcpy(tag.data() + 3, title.constData(), size_t(title.size()));
    return QByteArray(72, char(0xAA)) + tag;
}

// An ID3v2.4 tag and 8 KB of audio.
QByteArray id3v2Song(int s)
{
    TagEdit edit;
    edit.title = QStringLiteral("Track %1").arg(s);
    edit.artist = QStringLiteral("Artist");
    edit.album = QStringLiteral("Album");
    edit.bpm = 120;
    edit.genreIndex = 13;
    return renderId3v2({}, edit) + QByteArray(8192, char(0xAA));
}

// One small tagged song per format, made once; the mixed tree's songs are copies.
std::vector<std::pair<QByteArray, QByteArray>> g_mixedSongs; // extension, bytes

bool makeMixedSongs()
{
    const SongFileSpec specs[] = {
        { SongFormat::Flac, SampleCoding::Pcm16, 44100, 2, 4410 },
        { SongFormat::Wav, SampleCoding::Pcm16, 44100, 2, 4410 },
        { SongFormat::Aiff, SampleCoding::Pcm16, 44100, 2, 4410 },
        { SongFormat::OggVorbis, SampleCoding::Lossy, 44100, 2, 4410 },
        { SongFormat::Opus, SampleCoding::Lossy, 48000, 2, 4800 },
        { SongFormat::Mp4, SampleCoding::Lossy, 44100, 2, 4410 },
    };
    QTemporaryDir dir;
    g_mixedSongs.push_back({ "mp3", id3v1Song(0) });
    for (const SongFileSpec& spec : specs) {
        const QString path = dir.filePath(QStringLiteral("song.") + songFileExtension(spec));
        TagEdit edit;
        edit.title = QStringLiteral("Track");
        edit.artist = QStringLiteral("Artist");
        edit.bpm = 120;
        if (!writeSongFile(path, spec, sineSignal(440, spec.rate)) || writeTag(path, edit) != TagWriteResult::Written)
            return false;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        g_mixedSongs.push_back({ songFileExtension(spec).toLatin1(), f.readAll() });
    }
    return true;
}

// 40 artists x 50 albums; each album folder holds 10 songs and 5 other files.
bool makeTree(const QByteArray& root, int folders, SongBytes songBytes, bool mixed = false)
{
    for (int f = 0; f < folders; ++f) {
        const QByteArray artist = root + "Artist " + QByteArray::number(f / 50) + '/';
        const QByteArray album = artist + "Album " + QByteArray::number(f % 50) + '/';
        if (f % 50 == 0 && ::mkdir(artist.constData(), 0755) != 0)
            return false;
        if (::mkdir(album.constData(), 0755) != 0)
            return false;
        for (int s = 0; s < kSongsPerFolder; ++s) {
            const auto& song = g_mixedSongs.empty() ? std::pair<QByteArray, QByteArray>() : g_mixedSongs[std::size_t(f * kSongsPerFolder + s) % g_mixedSongs.size()];
            const bool ok = mixed ? writeFile(album + QByteArray::number(s) + " - Track." + song.first, song.second)
                                  : writeFile(album + QByteArray::number(s) + " - Track.mp3", songBytes(s));
            if (!ok)
                return false;
        }
        for (int o = 0; o < kOthersPerFolder; ++o) {
            if (!writeFile(album + "cover " + QByteArray::number(o) + ".jpg", QByteArray(200, 'j')))
                return false;
        }
    }
    return true;
}

// The floor: list every folder, read the first headBytes (none for 0) and the last 128
// bytes of every song file.
int plainWalk(const QByteArray& dir, size_t headBytes)
{
    int tags = 0;
    DIR* d = ::opendir(dir.constData());
    if (!d)
        return 0;
    char head[kHeadBytes];
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        const QByteArray path = dir + e->d_name;
        if (e->d_type == DT_DIR) {
            tags += plainWalk(path + '/', headBytes);
        } else if (songFormatOfName(e->d_name, std::strlen(e->d_name))) {
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            char tag[128];
            if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size >= 128
                && (headBytes == 0 || ::pread(fd, head, headBytes, 0) > 0)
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

// The best scan time and the best floor over kRuns rounds on one tree; false when the
// scan or the floor missed songs.
bool measure(const QByteArray& root, const QString& treePath, int songsExpected, size_t floorHeadBytes, double& best,
             double& bestFloor)
{
    QTemporaryDir home;
    if (!home.isValid())
        return false;
    const AppPaths paths = AppPaths::portable(home.path());
    SettingsStore store(paths.settingsFile());
    {
        CRegistrySettings reg(store);
        reg.OpenOrCreate(QStringLiteral("Music Folders\\"));
        reg.WriteString(QStringLiteral("Folder1"), treePath);
    }
    VirtualClock clock;
    ConsoleMessages messages;
    SongLibrary library(clock, messages, paths);

    best = 1e9;
    bestFloor = 1e9;
    qsizetype songs = 0;
    int floorTags = 0;
    // The first round warms the cache and is measured like the others.
    for (int run = 0; run < kRuns; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        floorTags = plainWalk(root, floorHeadBytes);
        bestFloor = std::min(bestFloor, seconds(std::chrono::steady_clock::now() - t0));

        t0 = std::chrono::steady_clock::now();
        library.m_nSongCounter = 0;
        library.ScanDrives(planLibraryScan(store, DriveOptions {}), {}, {});
        clock.advance(0);
        best = std::min(best, seconds(std::chrono::steady_clock::now() - t0));
        songs = library.m_arrSongs.GetSize();
    }
    if (songs != songsExpected || floorTags != songs || library.m_arrSongs[0]->GetTitle().isEmpty()) {
        std::fprintf(stderr, "scan found %lld songs, floor read %d tags\n", static_cast<long long>(songs), floorTags);
        return false;
    }
    return true;
}

} // namespace

int main()
{
    QTemporaryDir tree;
    QTemporaryDir tagged;
    if (!tree.isValid() || !tagged.isValid())
        return 1;
    const QByteArray root = QFile::encodeName(tree.path()) + '/';
    const QByteArray taggedRoot = QFile::encodeName(tagged.path()) + '/';
    if (!makeTree(root, kFolders, id3v1Song) || !makeTree(taggedRoot, kTaggedFolders, id3v2Song)) {
        std::fprintf(stderr, "cannot make the trees\n");
        return 1;
    }

    double best = 0, bestFloor = 0;
    if (!measure(root, tree.path(), kFolders * kSongsPerFolder, 0, best, bestFloor))
        return 1;
    std::printf("scan: %.1f ms, floor: %.1f ms (%d songs)\n", best * 1e3, bestFloor * 1e3, kFolders * kSongsPerFolder);
    std::printf("scan/floor (ID3v1 tree): %.2f\n", best / bestFloor);

    if (!measure(taggedRoot, tagged.path(), kTaggedFolders * kSongsPerFolder, size_t(kHeadBytes), best, bestFloor))
        return 1;
    std::printf("id3v2 scan: %.1f ms, floor: %.1f ms (%d songs)\n", best * 1e3, bestFloor * 1e3,
                kTaggedFolders * kSongsPerFolder);
    std::printf("id3v2 scan/floor: %.2f\n", best / bestFloor);

    QTemporaryDir mixed;
    const QByteArray mixedRoot = QFile::encodeName(mixed.path()) + '/';
    if (!mixed.isValid() || !makeMixedSongs() || !makeTree(mixedRoot, kMixedFolders, nullptr, true)) {
        std::fprintf(stderr, "cannot make the mixed tree\n");
        return 1;
    }
    if (!measure(mixedRoot, mixed.path(), kMixedFolders * kSongsPerFolder, size_t(kHeadBytes), best, bestFloor))
        return 1;
    std::printf("mixed scan: %.1f ms, floor: %.1f ms (%d songs of %zu formats)\n", best * 1e3, bestFloor * 1e3,
                kMixedFolders * kSongsPerFolder, g_mixedSongs.size());
    std::printf("mixed scan/floor: %.2f\n", best / bestFloor);
    return 0;
}
