// The play list's lengths measured in the background: library rows show at once, their
// lengths come in on the clock in the order queued, and each reaches its own entry
// whatever happened to the list meanwhile.

#include "library/CTagEditor.h"
#include "library/SongListModel.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "playlists/LibraryQueue.h"
#include "playlists/PlayListCommands.h"
#include "playlists/SongLengthQueue.h"
#include "support/RealTime.h"

#include "PlayListRig.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// The clock outlives the list, whose queue has a worker on it.
struct WithClock {
    VirtualClock clock;
};

// Bases are built from left to right and destroyed in reverse, so WithClock has to stay ahead of
// PlayListRig for the clock to go last.
struct BackgroundLengths : WithClock, PlayListRig, ::testing::Test {
    CTagEditor editor;
    ScriptedMessages messages;
    ScriptedFileDialogs dialogs;
    // Needs editor and messages, which are therefore declared above it; songs comes from the rig
    // and exists already.
    SongListModel library { songs, editor, messages };

    BackgroundLengths()
    {
        // Has to come before the first row is queued, since it is what makes later entries start
        // with a pending length.
        list.MeasureLengthsInBackground(clock);
        // Three songs of different lengths, so that a length on the wrong entry shows.
        addSong(QStringLiteral("m"), QStringLiteral("a.mp3"), {}, 0, QStringLiteral("tone440_stereo_44k"));
        addSong(QStringLiteral("m"), QStringLiteral("b.mp3"), {}, 0, QStringLiteral("ramp_stereo_44k_vbr"));
        addSong(QStringLiteral("m"), QStringLiteral("c.mp3"), {}, 0, QStringLiteral("tone1k_mono_44k"));
        library.ApplyDirectoryFilter(QStringLiteral("ALL SONGS"));
    }

    // Each entry as "text=length", a length still to come as "?".
    QStringList shown() const
    {
        // Only the file name is shown, so a dropped "/x/d.mp3" reads "d.mp3=". Nothing after the
        // sign means that no length is expected, unlike "?".
        QStringList out;
        for (const PlayListEntry& e : list.Entries())
            out << QFileInfo(e.text).fileName() + QLatin1Char('=') + (e.lengthPending ? QStringLiteral("?") : e.length);
        return out;
    }
    // Runs the virtual clock until no entry is pending, and fails if that takes longer than the
    // limit. An empty list counts as settled.
    void settle() { ASSERT_TRUE(clock.advanceUntil([this] { return shown().join(' ').count('?') == 0; }, 10000)); }
};

} // namespace

TEST_F(BackgroundLengths, LibraryRowsShowAtOnceAndTheirLengthsComeInOrder)
{
    // More rows than the worker takes at a time.
    QList<int> rows;
    // The rows run 0, 1, 2, 0, 1, 2 and so on, so neighbouring entries always differ in length and
    // a shift by one row would be noticed.
    for (int i = 0; i < 40; ++i)
        rows << i % 3;
    // c.mp3 is not there when it is queued: its length is measured later, not in the drop.
    const QString c = songs.GetAt(2)->GetFullPath();
    ASSERT_TRUE(QFile::rename(c, c + QStringLiteral(".away")));

    QList<int> filled;
    // One signal may cover several rows, so the whole range is noted down, in the order in which
    // it arrives.
    QObject::connect(&list, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        EXPECT_EQ(from.column(), PlayListModel::kLenColumn);
        for (int row = from.row(); row <= to.row(); ++row)
            filled << row;
    });
    // The result is the row of the last entry, 0 + 40 - 1 = 39.
    EXPECT_EQ(InsertLibraryRows(list, library, rows, 0), 39);
    ASSERT_EQ(list.GetCount(), 40);
    EXPECT_EQ(shown().mid(0, 3), (QStringList { "a.mp3=?", "b.mp3=?", "c.mp3=?" }));
    // A pending length is an empty cell to the view; only the entry's flag tells it from a length
    // that will not come.
    EXPECT_EQ(list.index(0, PlayListModel::kLenColumn).data().toString(), QString());

    // The file is back before the clock runs. Had the insertion itself measured it, c.mp3 would
    // have been missing then and could not show 00:02 below.
    ASSERT_TRUE(QFile::rename(c + QStringLiteral(".away"), c));
    settle();
    QList<int> inOrder;
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        inOrder << i;
        expected << QStringList { "a.mp3=00:03", "b.mp3=00:05", "c.mp3=00:02" }[i % 3];
    }
    // Equal lists mean that each row was filled exactly once and from the top down.
    EXPECT_EQ(filled, inOrder);
    EXPECT_EQ(shown(), expected);
}

TEST_F(BackgroundLengths, EachLengthReachesItsOwnEntryWhateverHappenedMeanwhile)
{
    struct Case {
        const char* what;
        std::function<void(BackgroundLengths&)> change;
        QStringList after;
    };
    // Each change is made while three lengths are outstanding. Moving row 0 to target 3 puts a.mp3
    // behind c.mp3, and its 00:03 must go with it. A request whose entry has gone must not write
    // to the entry that took over its row. In the last case c.mp3 is queued afresh as row 0, where
    // a.mp3 was waiting before.
    const Case cases[] = {
        { "removed", [](BackgroundLengths& t) { t.list.RemoveAt(1); }, { "a.mp3=00:03", "c.mp3=00:02" } },
        { "moved last", [](BackgroundLengths& t) { t.list.MoveEntry(0, 3); },
          { "b.mp3=00:05", "c.mp3=00:02", "a.mp3=00:03" } },
        { "played (taken off the front)", [](BackgroundLengths& t) { t.list.DeleteFront(); },
          { "b.mp3=00:05", "c.mp3=00:02" } },
        { "a file dropped in front",
          [](BackgroundLengths& t) { t.list.InsertEntry(0, { QStringLiteral("/x/d.mp3"), kTagDroppedFile }); },
          { "d.mp3=", "a.mp3=00:03", "b.mp3=00:05", "c.mp3=00:02" } },
        { "cleared, then one song queued", [](BackgroundLengths& t) {
              t.list.RemoveAll();
              AppendLibraryRows(t.list, t.library, { 2 });
          },
          { "c.mp3=00:02" } },
    };
    for (const Case& c : cases) {
        list.RemoveAll();
        settle();
        AppendLibraryRows(list, library, { 0, 1, 2 });
        // The clock has not been run since the rows were added, so the change comes ahead of the
        // answers.
        c.change(*this);
        settle();
        EXPECT_EQ(shown(), c.after) << c.what;
    }
}

TEST_F(BackgroundLengths, ASaveBeforeTheLengthsArriveStillWritesThem)
{
    AppendLibraryRows(list, library, { 0, 1, 2 });
    PlayListCommands commands(list, songs, messages, dialogs);
    const QString file = home.file(QStringLiteral("set.m3u"));
    // Nothing has settled the list here, so the save has to see to the missing lengths itself.
    ASSERT_TRUE(commands.SavePlaylistFile(file));
    const QByteArray m3u = PlayListRig::read(file);
    // The length is written in whole seconds, so 00:03 becomes 3, and the title is the file name
    // without its ending.
    EXPECT_TRUE(m3u.contains("#EXTINF:3,a\n")) << m3u.constData();
    EXPECT_TRUE(m3u.contains("#EXTINF:5,b\n")) << m3u.constData();
    EXPECT_TRUE(m3u.contains("#EXTINF:2,c\n")) << m3u.constData();
}

TEST(SongLengthQueue, MeasuresOnAThreadOfItsOwnAndAnswersOnTheCallersThread)
{
    RealTimeLoop realTime;
    const std::unique_ptr<Clock> clock = makeRealClock();
    PlayListRig rig;
    CSongRecord* a = rig.addSong(QStringLiteral("m"), QStringLiteral("a.mp3"));
    const std::thread::id uiThread = std::this_thread::get_id();
    // Starts as true and can only be cleared, so a single measurement on the calling thread is
    // enough to fail. It is atomic because the measuring function sets it from whichever thread it
    // runs on.
    std::atomic<bool> measuredElsewhere { true };
    {
        // The inner scope ends the queue before the flag and the entries are read below.
        SongLengthQueue queue(rig.list, *clock, [&](const QString& path) {
            if (std::this_thread::get_id() == uiThread)
                measuredElsewhere = false;
            return lengthTextOf(path);
        });
        for (int i = 0; i < 3; ++i) {
            // The entry goes in first because the request needs a valid index to it.
            rig.list.InsertEntry(i, { QStringLiteral("a.mp3"), a->GetSongId() });
            queue.Request(rig.list.index(i, 0), a->GetFullPath());
        }
        // Connected without a receiver object, the function runs directly on the thread that emits
        // the signal, so the check tells where the model was changed.
        QObject::connect(&rig.list, &QAbstractItemModel::dataChanged,
                         [&] { EXPECT_EQ(std::this_thread::get_id(), uiThread); });
        QElapsedTimer waited;
        waited.start();
        // On the wall clock, and generous: a loaded machine or a sanitizer build is slow.
        while (queue.Outstanding() > 0 && waited.elapsed() < 30000)
            realTime.run(5);
        // The loop also ends when its time is up, so this tells a finished queue from one that was
        // given up on.
        EXPECT_EQ(queue.Outstanding(), 0u);
    }
    EXPECT_TRUE(measuredElsewhere);
    for (const PlayListEntry& e : rig.list.Entries())
        EXPECT_EQ(e.length, QStringLiteral("00:03"));
}
