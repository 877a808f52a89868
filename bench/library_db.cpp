// Song database speed with 100,000 songs.
//
// Load floor: reading the same file and splitting it into its strings and integers
// without building records.  Save floor: writing the same bytes from memory to a file
// with one fsync.  Best of several runs each; prints "dbload/floor: R" and
// "dbsave/floor: R" (goal: R <= 2 each).

#include "library/SongDatabase.h"
#include "library/SongLibrary.h"
#include "platform/AtomicFile.h"
#include "platform/BinaryIO.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <memory>
#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSongs = 100000;
constexpr int kRuns = 9;

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

template <typename F>
double timed(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return seconds(std::chrono::steady_clock::now() - t0);
}

QByteArray readFileBytes(const QString& path)
{
    QByteArray bytes;
    readWholeFile(path, bytes);
    return bytes;
}

// The load floor: every string and integer taken out of the bytes, nothing built.
qsizetype splitDatabase(const QString& path)
{
    QByteArray bytes;
    if (!readWholeFile(path, bytes))
        return -1;
    BinaryReader in(bytes);
    std::uint32_t n = 0;
    in.readU32(n);
    qsizetype strings = 0;
    QByteArray s;
    std::int32_t v = 0;
    for (std::uint32_t i = 0; i < n && in.ok(); ++i) {
        for (int k = 0; k < 6; ++k)
            strings += in.readCountedString(s) ? s.size() : 0;
        for (int k = 0; k < 8; ++k)
            in.readI32(v);
        strings += in.readCountedString(s) ? s.size() : 0;
    }
    return in.ok() ? strings : -1;
}

// The save floor: the bytes, one write, one fsync.
bool writeWithFsync(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

int main()
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    VirtualClock clock;
    ConsoleMessages messages;
    SongLibrary library(clock, messages, AppPaths::portable(home.path()));
    for (int i = 0; i < kSongs; ++i) {
        auto song = std::make_unique<CSongRecord>();
        song->SetDirectory(QStringLiteral("/home/dj/Music/Artist %1/Album %2/").arg(i / 500).arg(i / 10));
        song->SetFileName(QStringLiteral("%1 - A Song Title Of Usual Length.mp3").arg(i % 10, 2, 10, QLatin1Char('0')));
        song->SetTitle(QStringLiteral("A Song Title Of Usual Length"));
        song->SetArtist(QStringLiteral("Artist %1").arg(i / 500));
        song->SetAlbum(QStringLiteral("Album %1").arg(i / 10));
        song->SetGenre(QStringLiteral("Dance"));
        song->SetBpm(120 + i % 20);
        song->SetYear(1990 + i % 30);
        library.AddSong(std::move(song));
    }

    // Each run measures the program and then its floor, so both meet the same conditions.
    library.SaveDatabase();
    const QByteArray bytes = readFileBytes(library.DatabasePath());
    const QString floorPath = home.filePath(QStringLiteral("floor.shd"));
    double save = 1e9, saveFloor = 1e9, load = 1e9, loadFloor = 1e9;
    qsizetype strings = 0;
    for (int i = 0; i < kRuns; ++i) {
        save = std::min(save, timed([&] { library.SaveDatabase(); }));
        saveFloor = std::min(saveFloor, timed([&] { writeWithFsync(floorPath, bytes); }));

        // A start-up load: into a library that holds nothing yet.  Freeing the loaded
        // one afterwards is not part of the load.
        auto fresh = std::make_unique<SongLibrary>(clock, messages, AppPaths::portable(home.path()));
        load = std::min(load, timed([&] { fresh->LoadDatabase(); }));
        loadFloor = std::min(loadFloor, timed([&] { strings = splitDatabase(library.DatabasePath()); }));
    }
    library.LoadDatabase();
    if (library.m_arrSongs.GetSize() != kSongs || strings <= 0) {
        std::fprintf(stderr, "loaded %lld songs\n", static_cast<long long>(library.m_arrSongs.GetSize()));
        return 1;
    }
    std::printf("database: %.1f MB, %d songs\n", double(bytes.size()) / 1e6, kSongs);
    std::printf("dbload: %.1f ms, floor: %.1f ms\n", load * 1e3, loadFloor * 1e3);
    std::printf("dbload/floor: %.2f\n", load / loadFloor);
    std::printf("dbsave: %.1f ms, floor: %.1f ms\n", save * 1e3, saveFloor * 1e3);
    std::printf("dbsave/floor: %.2f\n", save / saveFloor);
    return 0;
}
