#include "platform/AtomicFile.h"

#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <atomic>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Every value the process umask takes while a test watches: the umask is shared by all
// threads, so a writer that changes it even for a moment gives another thread's new
// files the wrong mode.
std::atomic<bool> g_watchUmask { false };
std::atomic<int> g_umaskChanges { 0 };

mode_t setUmaskUnwatched(mode_t mask)
{
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

} // namespace

// The program's calls to umask() come here (this definition wins over the C library's).
extern "C" mode_t umask(mode_t mask)
{
    const mode_t old = setUmaskUnwatched(mask);
    if (g_watchUmask && mask != old)
        ++g_umaskChanges;
    return old;
}

TEST(AtomicFileWriter, PiecesReplaceTheFileOnlyAtCommit)
{
    TestHome home;
    const QString path = home.file(QStringLiteral("data.bin"));
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    {
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.write("ne"));
        ASSERT_TRUE(writer.write("w"));
        QByteArray now;
        ASSERT_TRUE(readWholeFile(path, now));
        EXPECT_EQ(now, QByteArray("old"));
        ASSERT_TRUE(writer.commit());
    }
    QByteArray after;
    ASSERT_TRUE(readWholeFile(path, after));
    EXPECT_EQ(after, QByteArray("new"));

    // Abandoned: the target stays and no temporary file is left.
    {
        AtomicFileWriter writer(path);
        writer.write("half");
    }
    ASSERT_TRUE(readWholeFile(path, after));
    EXPECT_EQ(after, QByteArray("new"));
    EXPECT_EQ(QDir(home.dir()).entryList(QDir::Files), QStringList { QStringLiteral("data.bin") });
}

TEST(AtomicFileWriter, AFolderThatIsNotThereFailsWithAReason)
{
    TestHome home;
    AtomicFileWriter writer(home.file(QStringLiteral("missing/data.bin")));
    EXPECT_FALSE(writer.write("x"));
    QString error;
    EXPECT_FALSE(writer.commit(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot create a temporary file"))) << error.toStdString();
}

TEST(AtomicFileWriter, StaleTemporariesAreRemovedByTheirOwnNameOnly)
{
    TestHome home;
    QDir dir(home.dir());
    auto make = [&](const QString& name) {
        QFile f(home.file(name));
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    // What writers killed in the middle of a save leave behind.
    const QStringList stale { "spinhallmp3database.shd.tmp-Ab3dE9", "DirStatus.dat.tmp-000000", "x.tmp-zzzzzz" };
    // Everything else stays, whatever it looks like.
    const QStringList others { "spinhallmp3database.shd", "notes.tmp-abc",     "a.tmp-ABCDEF.bak",
                               ".tmp-abcdef",             "b.tmp-abc!ef",      "c.TMP-abcdef",
                               "d.tmp-abcdefg",           "played.doc",        "e.tmp_abcdef" };
    for (const QString& name : stale + others)
        ASSERT_TRUE(make(name)) << name.toStdString();
    ASSERT_TRUE(dir.mkdir(QStringLiteral("folder.tmp-abcdef")));
    ASSERT_TRUE(QFile::link(home.file(QStringLiteral("played.doc")), home.file(QStringLiteral("link.tmp-abcdef"))));

    // A save in progress holds its temporary file: it is not stale and completes.
    AtomicFileWriter live(home.file(QStringLiteral("live.dat")));
    ASSERT_TRUE(live.write("whole"));

    EXPECT_EQ(removeStaleTemporaries(home.dir()), stale.size());
    QStringList left = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : stale)
        EXPECT_FALSE(left.contains(name)) << name.toStdString();
    for (const QString& name : others + QStringList { "folder.tmp-abcdef", "link.tmp-abcdef" })
        EXPECT_TRUE(left.contains(name)) << name.toStdString();
    EXPECT_EQ(left.filter(QStringLiteral("live.dat.tmp-")).size(), 1);

    ASSERT_TRUE(live.commit());
    QByteArray bytes;
    ASSERT_TRUE(readWholeFile(home.file(QStringLiteral("live.dat")), bytes));
    EXPECT_EQ(bytes, QByteArray("whole"));
    EXPECT_EQ(removeStaleTemporaries(home.dir()), 0);
    EXPECT_EQ(removeStaleTemporaries(home.file(QStringLiteral("no such folder"))), 0);
}

// A new file gets 0666 less the umask, and a replaced one too, without the writer ever
// changing the umask of the process.
TEST(AtomicFileWriter, FilesGetTheirModeWithoutTouchingTheUmask)
{
    TestHome home;
    const mode_t saved = setUmaskUnwatched(022);
    g_umaskChanges = 0;
    g_watchUmask = true;
    for (const mode_t mask : { mode_t(022), mode_t(077), mode_t(002) }) {
        SCOPED_TRACE(mask);
        setUmaskUnwatched(mask);
        const QString path = home.file(QStringLiteral("mode-%1.bin").arg(mask, 0, 8));
        for (const char* content : { "new file", "replaced" }) {
            ASSERT_TRUE(writeFileAtomically(path, content));
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
        }
        EXPECT_EQ(setUmaskUnwatched(mask), mask);
    }
    g_watchUmask = false;
    EXPECT_EQ(g_umaskChanges, 0);
    setUmaskUnwatched(saved);
}
