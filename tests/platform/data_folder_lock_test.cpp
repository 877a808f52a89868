// The data folder's lock and the hand-over a second start makes over the folder's socket:
// the lock held, refused and let go, the request as the socket reads it, and a client on
// a thread of its own handing files to the server on this one.

#include "platform/Clock.h"
#include "platform/DataFolderLock.h"
#include "platform/FileNames.h"
#include "platform/LocalHandover.h"

#include "support/RealTime.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <thread>

#include <unistd.h>

TEST(DataFolderLock, OneHolderAtATimeUntilItLetsGo)
{
    TestHome home;
    {
        DataFolderLock first(home.dir());
        ASSERT_EQ(first.state(), DataFolderLock::State::Held);
        // Another holder (a lock of its own, as another process has) is refused and told who holds it.
        DataFolderLock second(home.dir());
        EXPECT_EQ(second.state(), DataFolderLock::State::HeldByOther);
        EXPECT_EQ(second.holderPid(), ::getpid());
    }
    DataFolderLock after(home.dir());
    EXPECT_EQ(after.state(), DataFolderLock::State::Held);

    DataFolderLock nowhere(home.file(QStringLiteral("no/such/folder")));
    EXPECT_EQ(nowhere.state(), DataFolderLock::State::Unavailable);
    EXPECT_FALSE(nowhere.error().isEmpty());
}

TEST(HandoverRequest, ReadAsItComesIn)
{
    using State = ParsedHandover::State;
    const QStringList paths { QStringLiteral("/m/a b.mp3"), decodeFileName("/m/caf\xe9 100%.mp3"),
                              QStringLiteral("/m/line\nfeed.m3u") };
    const QByteArray request = formatHandoverRequest(paths);
    struct Case {
        const char* what;
        QByteArray bytes;
        State state;
    };
    const Case cases[] = {
        { "whole", request, State::Complete },
        { "no files", "SPINHALL-OPEN 1\n\n", State::Complete },
        { "half the header", "SPINHALL-OP", State::Incomplete },
        { "without its empty line", request.chopped(1), State::Incomplete },
        { "another header", "SPINHALL-OPEN 2\n\n", State::Bad },
        { "a relative path", "SPINHALL-OPEN 1\na.mp3\n\n", State::Bad },
        { "a NUL in a path", "SPINHALL-OPEN 1\n/m/a%00b.mp3\n\n", State::Bad },
        { "bytes after the end", request + "x", State::Bad },
        { "beyond the limit", "SPINHALL-OPEN 1\n/" + QByteArray(kMaxHandoverBytes, 'x'), State::Bad },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseHandoverRequest(c.bytes).state, c.state) << c.what;
    EXPECT_EQ(parseHandoverRequest(request).paths, paths);
}

TEST(HandoverServer, TakesTheFilesOfAClientAndKeepsThemForTheWindow)
{
    RealTimeLoop realTime;
    const std::unique_ptr<Clock> clock = makeRealClock();
    TestHome home;
    HandoverServer server(home.dir(), *clock);
    ASSERT_TRUE(server.listen());

    const QStringList files { QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.m3u") };
    std::atomic<int> answered { -1 };
    std::thread client([&] { answered = handOverToRunningCopy(home.dir(), files, 20000) ? 1 : 0; });
    QElapsedTimer waited;
    waited.start();
    // On the wall clock, and generous: the client is a real thread.
    while (answered < 0 && waited.elapsed() < 30000)
        realTime.run(5);
    client.join();
    EXPECT_EQ(answered, 1);

    // Nobody took them yet: the window gets them when it is there.
    QList<QStringList> received;
    realTime.run(10);
    server.setReceiver([&](const QStringList& paths) { received << paths; });
    EXPECT_EQ(received, QList<QStringList> { files });

    // Nobody listens on a folder without a server.
    TestHome elsewhere;
    EXPECT_FALSE(handOverToRunningCopy(elsewhere.dir(), files, 1000));
}
