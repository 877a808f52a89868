// Library list and play list speed with 100,000 songs.
//
//   sort/floor:   a header-click sort by file name against making the same lower-cased
//                 keys and std::sort-ing positions by them
//   filter/floor: the directory filter against one plain pass collecting the directory's songs
//   load/floor:   loading a 1,000-line play list of library songs against reading the
//                 file and analysing the 1,000 files
//   firstload/floor: the same load right after the library was reordered (a sort)
//   (rebuilt load/floor): the same load right after a song's path changed, so that the
//                 library's path index is built on the way (once per change of the library)
//
// Best of several runs each; goal R <= 2 for sort, filter and load.

#include "audio/SongAnalyzer.h"
#include "library/CSongArray.h"
#include "library/CTagEditor.h"
#include "library/SongListModel.h"
#include "library/SongText.h"
#include "platform/AtomicFile.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "playlists/PlayListCommands.h"
#include "playlists/PlayListFile.h"
#include "playlists/PlayListModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr int kSongs = 100000;
constexpr int kListed = 1000;
constexpr int kRuns = 5;

template <typename Prepare, typename Work>
double best(Prepare&& prepare, Work&& work)
{
    double b = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        prepare();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        b = std::min(b, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return b;
}

void shuffleLibrary(CSongArray& songs)
{
    songs.Rearrange([](std::span<CSongRecord*> s) {
        for (size_t i = 0; i < s.size(); ++i)
            std::swap(s[i], s[(i * 7919) % s.size()]);
    });
}

} // namespace

int main()
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const QString songDir = home.filePath(QStringLiteral("songs"));
    QDir().mkpath(songDir);
    const QString fixture = QStringLiteral(SPINHALL_FIXTURES_DIR "/short_stereo_44k.mp3");

    CSongArray songs;
    for (int i = 0; i < kSongs; ++i) {
        auto song = std::make_unique<CSongRecord>();
        song->SetSongId(i);
        // The first kListed songs are real files; the rest only records.
        song->SetDirectory(i < kListed ? songDir + QLatin1Char('/')
                                       : QStringLiteral("/home/dj/Music/Artist %1/Album %2/").arg(i / 500).arg(i / 10));
        song->SetFileName(QStringLiteral("%1 - Song Title %2.mp3").arg(i % 10, 2, 10, QLatin1Char('0')).arg(i * 31 % 9973));
        song->SetArtist(QStringLiteral("Artist %1").arg(i / 500));
        song->SetBpm(90 + i % 60);
        if (i < kListed && !QFile::copy(fixture, song->GetFullPath()))
            return 1;
        songs.Add(std::move(song));
    }
    CTagEditor editor;
    ConsoleMessages messages;
    SongListModel model(songs, editor, messages);
    model.ApplyDirectoryFilter(QStringLiteral("ALL SONGS"));

    // Sort.
    std::vector<QByteArray> keys;
    std::vector<std::int32_t> order;
    const double sort = best([&] { shuffleLibrary(songs); }, [&] { model.SortLibrary(kSongColumn); });
    const double sortFloor = best([&] { shuffleLibrary(songs); },
                                  [&] {
                                      keys.clear();
                                      for (const CSongRecord* s : songs)
                                          keys.push_back(pathBytes(s->GetFileName().toLower()));
                                      order.resize(keys.size());
                                      std::iota(order.begin(), order.end(), 0);
                                      std::sort(order.begin(), order.end(),
                                                [&](std::int32_t a, std::int32_t b) { return keys[size_t(a)] < keys[size_t(b)]; });
                                  });

    // Filter.
    const QString dir = QStringLiteral("/home/dj/Music/Artist 120/Album 6004/");
    std::vector<CSongRecord*> view;
    const double filter = best([] {}, [&] { model.ApplyDirectoryFilter(dir); });
    const double filterFloor = best([&] { view.clear(); },
                                    [&] {
                                        for (CSongRecord* s : songs)
                                            if (s->GetDirectory() == dir)
                                                view.push_back(s);
                                    });

    // Play list load.
    QStringList listed;
    for (int i = 0; i < kListed; ++i)
        listed << songs.FindById(i)->GetFullPath();
    const QString listFile = home.filePath(QStringLiteral("list.doc"));
    if (!writeFileAtomically(listFile, formatPlayListFile(listed)))
        return 1;
    PlayListModel list;
    ScriptedFileDialogs dialogs;
    PlayListCommands commands(list, songs, messages, dialogs);
    const double firstLoad = best([&] { shuffleLibrary(songs); }, [&] { commands.LoadPlaylistFile(listFile); });
    const double load = best([] {}, [&] { commands.LoadPlaylistFile(listFile); });
    CSongRecord* renamed = songs.GetAt(kSongs - 1);
    const QString renamedDirectory = renamed->GetDirectory();
    const double rebuiltLoad = best([&] { renamed->SetDirectory(renamedDirectory); },
                                    [&] { commands.LoadPlaylistFile(listFile); });
    const double loadFloor = best([] {},
                                  [&] {
                                      QByteArray bytes;
                                      readWholeFile(listFile, bytes);
                                      for (const QString& path : listed)
                                          (void)analyzeSongLength(path);
                                  });
    if (list.GetCount() != kListed || list.GetAt(0).tag < 0)
        return 1;

    std::printf("sort/floor: %.2f\n", sort / sortFloor);
    std::printf("filter/floor: %.2f\n", filter / filterFloor);
    std::printf("load/floor: %.2f\n", load / loadFloor);
    std::printf("firstload/floor: %.2f\n", firstLoad / loadFloor);
    std::printf("(rebuilt load/floor: %.2f)\n", rebuiltLoad / loadFloor);
    return 0;
}
