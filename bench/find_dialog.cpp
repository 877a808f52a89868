// The find dialog with 100,000 songs: every keystroke searches the whole library.
//
//   find keystroke/floor: the search a keystroke runs (the results model: match every song's
//                    field, copy the matches, reset the list) against one plain pass
//                    over the same field, already lower-cased, finding the lower-cased
//                    text in it, for the same keystrokes
//
// The keystrokes type "song title 7" in "Song Title" (the first letters match every
// song, so each copies 100,000 results), "artist 12" in "Artist" and "12" in "BPM".
// Best of several runs; goal R <= 6 (the slowest keystroke well under one screen frame).

#include "library/CSongArray.h"
#include "library/FindResultsModel.h"
#include "library/SongFind.h"

#include <QByteArrayMatcher>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kSongs = 100000;
constexpr int kRuns = 5;

template <typename Work>
double best(Work&& work)
{
    double b = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        b = std::min(b, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return b;
}

struct Typing {
    FindType type;
    QString text;
};

} // namespace

int main()
{
    CSongArray songs;
    for (int i = 0; i < kSongs; ++i) {
        auto song = std::make_unique<CSongRecord>();
        song->SetSongId(i);
        song->SetDirectory(QStringLiteral("/home/dj/Music/Artist %1/Album %2/").arg(i / 500).arg(i / 10));
        song->SetFileName(QStringLiteral("%1 - Song Title %2.mp3").arg(i % 10, 2, 10, QLatin1Char('0')).arg(i * 31 % 9973));
        song->SetArtist(QStringLiteral("Artist %1").arg(i / 500));
        song->SetGenre(QStringLiteral("House"));
        song->SetAlbum(QStringLiteral("Album %1").arg(i / 10));
        song->SetBpm(90 + i % 60);
        songs.Add(std::move(song));
    }

    const std::vector<Typing> typed { { FindType::SongTitle, QStringLiteral("song title 7") },
                                      { FindType::Artist, QStringLiteral("artist 12") },
                                      { FindType::Bpm, QStringLiteral("12") } };

    FindResultsModel results(songs);
    double search = 0;
    double worst = 0;
    for (const Typing& t : typed)
        for (qsizetype n = 1; n <= t.text.size(); ++n) {
            const double one = best([&] { results.Search(t.text.left(n), t.type, FindMode::Anywhere); });
            search += one;
            worst = std::max(worst, one);
        }

    // The floor: the fields lower-cased once beforehand, one search per song.
    std::vector<std::vector<QByteArray>> fields(typed.size());
    for (size_t k = 0; k < typed.size(); ++k)
        for (const CSongRecord* s : songs)
            fields[k].push_back(findCellText(*s, typed[k].type == FindType::SongTitle ? kFindSongColumn
                                                 : typed[k].type == FindType::Artist  ? kFindArtistColumn
                                                                                      : kFindBpmColumn)
                                    .toLower()
                                    .toUtf8());
    std::vector<int> matches;
    double floor = 0;
    for (size_t k = 0; k < typed.size(); ++k)
        for (qsizetype n = 1; n <= typed[k].text.size(); ++n) {
            const QByteArrayMatcher matcher(typed[k].text.left(n).toUtf8());
            floor += best([&] {
                matches.clear();
                for (int i = 0; i < kSongs; ++i)
                    if (matcher.indexIn(fields[k][size_t(i)]) >= 0)
                        matches.push_back(i);
            });
        }

    std::printf("find keystroke/floor: %.2f\n", search / floor);
    std::printf("(slowest keystroke %.1f ms)\n", worst * 1000);
    return 0;
}
