#pragma once
// The random fill: when the play list has run empty, one song of the library list is
// queued at random.  The automatic mix and the Play command call it with force off (it
// then acts only when the "RandomListFill" option is on); the transport's next-song
// step calls it with force on.

#include <QString>

#include <span>

class CSongRecord;
class PlayListModel;

// The random numbers: the C runtime's generator in the program, a script in tests.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Re-seeds from the current time in seconds.
    virtual void SeedFromTime() = 0;
    // The next number, 0 or more.
    virtual int Next() = 0;
};

// std::srand(time) and std::rand().
class CRuntimeRandom final : public RandomSource {
public:
    void SeedFromTime() override;
    int Next() override;
};

struct RandomFillRequest {
    bool force = false;
    bool randomListFill = false;                    // the "RandomListFill" option
    std::span<CSongRecord* const> libraryView;      // the library list's rows, as shown
    QString nowPlayingName;                         // file name of the song the main player plays
};

// When the option is on or force is set, and the play list is empty and the library list
// is not: picks row (random mod n) of the n library rows and inserts that song at the
// front, as InsertSong does.  With more than three rows a song whose file name equals
// the playing song's (case counts) is never queued: another pick is made.  True when a
// song was queued.
//
// The pick is a row of the list as shown, so a directory view fills from that directory.
// A library where every row has the playing song's name queues it rather than picking
// forever.
bool RandomFill(PlayListModel& list, const RandomFillRequest& request, RandomSource& random);
