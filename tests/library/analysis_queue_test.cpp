// The order in which songs are analysed: songs queued for play, the play list, the
// library; each song once.

#include "library/AnalysisQueue.h"

#include <gtest/gtest.h>

namespace {

QStringList takeAll(AnalysisQueue& q, bool finish = true)
{
    QStringList out;
    while (auto p = q.Take()) {
        out << *p;
        if (finish)
            q.Finish(*p);
    }
    return out;
}

} // namespace

TEST(AnalysisQueue, PlayListBeforeLibraryAndQueuedForPlayBeforeBoth)
{
    AnalysisQueue q;
    q.SetLibrary({ "a", "b", "c", "d" });
    q.SetPlayList({ "c", "x" });
    q.Prioritize("d");
    q.Prioritize("y");
    EXPECT_EQ(q.Left(), 6);
    EXPECT_EQ(takeAll(q), (QStringList { "y", "d", "c", "x", "a", "b" }));
    EXPECT_EQ(q.Left(), 0);
    EXPECT_TRUE(q.IsDone("c"));
}

TEST(AnalysisQueue, ASongQueuedForPlayJumpsAheadOfALibraryInProgress)
{
    AnalysisQueue q;
    q.SetLibrary({ "a", "b", "c" });
    ASSERT_EQ(q.Take(), QString("a"));
    q.Prioritize("c");
    q.Prioritize("a"); // running: nothing changes
    EXPECT_EQ(q.Take(), QString("c"));
    EXPECT_EQ(q.Left(), 3); // a and c running, b waiting
    EXPECT_EQ(q.Running(), 2);
    q.Finish("a");
    q.Finish("c");
    EXPECT_EQ(takeAll(q), (QStringList { "b" }));
}

TEST(AnalysisQueue, ANewPlayListQueuesOnlyWhatIsNotDone)
{
    AnalysisQueue q;
    q.SetPlayList({ "a", "b" });
    EXPECT_EQ(takeAll(q), (QStringList { "a", "b" }));
    q.SetPlayList({ "b", "c", "a" });
    EXPECT_EQ(q.Left(), 1);
    EXPECT_EQ(takeAll(q), (QStringList { "c" }));
    // A song dropped from the play list before its turn is not waited for.
    q.SetPlayList({ "d", "e" });
    q.SetPlayList({ "e" });
    EXPECT_EQ(q.Left(), 1);
    EXPECT_EQ(takeAll(q), (QStringList { "e" }));
    // Queued for play but done already: nothing to do.
    q.Prioritize("a");
    EXPECT_EQ(q.Left(), 0);
}

TEST(AnalysisQueue, ANewLibraryChecksEverySongAgainAndForgetsTheOldOnes)
{
    AnalysisQueue q;
    q.SetLibrary({ "a", "b", "c" });
    ASSERT_EQ(q.Take(), QString("a"));
    q.Finish("a");
    // A rescan: "c" is gone, "a" is looked at again (its file may have changed), "d" is new.
    q.SetLibrary({ "d", "a", "b" });
    EXPECT_EQ(q.Left(), 3);
    EXPECT_EQ(takeAll(q), (QStringList { "d", "a", "b" }));
    // A song being analysed when the library changes is finished, not taken twice.
    q.SetLibrary({ "p", "q" });
    ASSERT_EQ(q.Take(), QString("p"));
    q.SetLibrary({ "p", "q" });
    EXPECT_EQ(takeAll(q, false), (QStringList { "q" }));
    EXPECT_EQ(q.Running(), 2);
}

TEST(AnalysisQueue, ARecheckedSongGoesAheadOnceMore)
{
    AnalysisQueue q;
    q.SetLibrary({ "a", "b", "c" });
    EXPECT_EQ(takeAll(q), (QStringList { "a", "b", "c" }));
    q.Recheck("b");
    q.Recheck("zzz"); // unknown: nothing
    EXPECT_EQ(takeAll(q), (QStringList { "b" }));
}
