/*
 * Queues one randomly picked library row at the front of an empty play list, drawing again while
 * the pick is the song now playing.
 */
#include "playlists/RandomFill.h"

#include "library/CSongRecord.h"
#include "playlists/PlayListModel.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

void CRuntimeRandom::SeedFromTime()
{
    std::srand(unsigned(std::time(nullptr)));
}

int CRuntimeRandom::Next()
{
    return std::rand();
}

namespace {

const CSongRecord* pick(std::span<CSongRecord* const> view, RandomSource& random)
{
    // The view must not be empty, or this divides by zero. The unsigned cast keeps the remainder
    // from being negative: 17 with 5 rows picks row 2.
    return view[size_t(unsigned(random.Next()) % view.size())];
}

} // namespace

bool RandomFill(PlayListModel& list, const RandomFillRequest& request, RandomSource& random)
{
    if (!request.randomListFill && !request.force)
        return false;
    random.SeedFromTime();
    const auto view = request.libraryView;
    if (!list.IsEmpty() || view.empty())
        return false;

    const CSongRecord* song = pick(view, random);
    const auto isPlaying = [&](const CSongRecord* s) { return s->GetFileName() == request.nowPlayingName; };
    if (view.size() > 3 && isPlaying(song) && !std::all_of(view.begin(), view.end(), isPlaying)) {
        // Ends because the test above found at least one row with another name.
        while (isPlaying(song))
            song = pick(view, random);
    }
    list.InsertSong(0, *song);
    return true;
}
