// The random fill: when it acts, which row it takes, and never the playing song when the
// library list has more than three rows.

#include "playlists/RandomFill.h"

#include "PlayListRig.h"

#include <QQueue>

#include <gtest/gtest.h>

namespace {

// Numbers from a script; counts the re-seeds.
class ScriptedRandom final : public RandomSource {
public:
    // The numbers are handed out in the order given here, one for each call of Next.
    explicit ScriptedRandom(std::initializer_list<int> numbers)
        : m_numbers(numbers)
    {
    }
    // Counting in place of seeding leaves the script's sequence as it is and lets a test see
    // whether the fill got as far as seeding.
    void SeedFromTime() override { ++seeds; }
    // Once the script has run out it gives 0, so a surplus pick shows up as row 0 instead of
    // stopping the test.
    int Next() override { return m_numbers.isEmpty() ? 0 : m_numbers.dequeue(); }

    int seeds = 0;

private:
    QQueue<int> m_numbers;
};

struct Fill : PlayListRig, ::testing::Test {
    // These are plain pointers to the records in songs, so a test that empties songs clears this
    // as well.
    std::vector<CSongRecord*> view;

    // Adds to view without clearing it first. Song i is called s<i>.mp3 and has the tempo 100 + i,
    // so a queued entry tells which row it came from.
    void makeLibrary(int n)
    {
        for (int i = 0; i < n; ++i)
            view.push_back(addSong(QStringLiteral("m"), QStringLiteral("s%1.mp3").arg(i), QStringLiteral("Artist"), 100 + i));
    }
    RandomFillRequest request(bool force, bool option, const QString& playing = {}) const
    {
        return RandomFillRequest { force, option, view, playing };
    }
};

} // namespace

TEST_F(Fill, ActsOnlyWhenAllowedAndTheListIsEmpty)
{
    makeLibrary(2);
    struct Case {
        const char* name;
        bool force;
        bool option;
        bool listHasEntry;
        bool emptyLibrary;
        bool fills;
    };
    // A fill needs three things at once: force or the option, an empty list, and at least one
    // library row.
    const Case cases[] = {
        { "option off", false, false, false, false, false },
        { "option on", false, true, false, false, true },
        { "forced", true, false, false, false, true },
        { "list not empty", true, true, true, false, false },
        { "no library rows", true, true, false, true, false },
    };
    for (const Case& c : cases) {
        list.RemoveAll();
        if (c.listHasEntry)
            list.InsertEntry(0, { QStringLiteral("/x/a.mp3"), kTagDroppedFile });
        ScriptedRandom random { 1 };
        RandomFillRequest r = request(c.force, c.option);
        if (c.emptyLibrary)
            r.libraryView = {};
        EXPECT_EQ(RandomFill(list, r, random), c.fills) << c.name;
        // The count is 1 for two different reasons: the entry that was already there, or the one
        // just filled in.
        EXPECT_EQ(list.GetCount(), c.listHasEntry || c.fills ? 1 : 0) << c.name;
        // Seeding depends on force or the option alone, so it also happens in the last two cases,
        // where nothing is queued.
        EXPECT_EQ(random.seeds, c.force || c.option ? 1 : 0) << c.name;
    }
}

TEST_F(Fill, QueuesRowRandomModNAtTheFrontAsInsertSongDoes)
{
    makeLibrary(5);
    ScriptedRandom random { 13 }; // 13 mod 5 = 3
    ASSERT_TRUE(RandomFill(list, request(true, false), random));
    const PlayListEntry expected { QStringLiteral("s3.mp3"), 3, QStringLiteral("00:03"), QStringLiteral("103"),
                                   QStringLiteral("Artist"), view[3]->GetFullPath() };
    EXPECT_EQ(list.Entries(), std::vector<PlayListEntry> { expected });
}

TEST_F(Fill, ThePlayingSongIsAvoidedOnlyAboveThreeRows)
{
    struct Case {
        int rows;
        std::initializer_list<int> numbers;
        const char* queued;
    };
    // With three rows, 1 mod 3 gives s1 and it is kept although it is playing. With four rows, 1,
    // 1 and 5 (5 mod 4 = 1) all land on s1 and are passed over, and then 2 gives s2.
    const Case cases[] = {
        { 3, { 1, 2 }, "s1.mp3" },    // three rows: the playing song may come again
        { 4, { 1, 1, 5, 2 }, "s2.mp3" }, // four: picks again until another song comes up
    };
    for (const Case& c : cases) {
        view.clear();
        list.RemoveAll();
        songs.RemoveAll();
        makeLibrary(c.rows);
        ScriptedRandom random(c.numbers);
        ASSERT_TRUE(RandomFill(list, request(false, true, QStringLiteral("s1.mp3")), random));
        EXPECT_EQ(list.FrontEntry()->text, QString::fromLatin1(c.queued)) << c.rows;
    }
}

TEST_F(Fill, WithTheRuntimeGeneratorFourSongsNeverRepeatThePlayingOne)
{
    makeLibrary(4);
    CRuntimeRandom random;
    // A pick that ignored the playing song would hit s0 about once in four rounds, so 200 rounds
    // would hardly miss it.
    for (int i = 0; i < 200; ++i) {
        list.RemoveAll();
        ASSERT_TRUE(RandomFill(list, request(true, false, QStringLiteral("s0.mp3")), random));
        ASSERT_NE(list.FrontEntry()->text, QStringLiteral("s0.mp3"));
    }
}

TEST_F(Fill, ALibraryOfOneNameIsQueuedRatherThanPickedForever)
{
    // Four rows turn the avoidance on, but as each of them bears the playing name, no further pick
    // could ever bring up another song.
    for (const char* dir : { "a", "b", "c", "d" })
        view.push_back(addSong(QString::fromLatin1(dir), QStringLiteral("track01.mp3")));
    ScriptedRandom random { 2 };
    ASSERT_TRUE(RandomFill(list, request(true, false, QStringLiteral("track01.mp3")), random));
    // The script gives 0 after its single 2, so a tag of 2 shows that the first pick was kept.
    EXPECT_EQ(list.FrontEntry()->tag, 2);
}

TEST_F(Fill, PicksFromTheRowsShownNotFromIdentifiers)
{
    makeLibrary(6);
    // A directory view of two songs whose identifiers are 4 and 5.
    view = { songs[4], songs[5] };
    ScriptedRandom random { 0 };
    ASSERT_TRUE(RandomFill(list, request(true, false), random));
    // 0 mod 2 is the first row shown, which is song 4; using the number as an identifier would
    // have queued song 0.
    EXPECT_EQ(list.FrontEntry()->tag, 4);
}
