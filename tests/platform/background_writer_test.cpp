// Rotating backups and the background writer, on real files in a temporary folder and
// on virtual time.

#include "platform/AtomicFile.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/FileBackups.h"
#include "platform/VirtualClock.h"

#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

QByteArray read(const QString& path)
{
    QByteArray bytes;
    return readWholeFile(path, bytes) ? bytes : QByteArray("<missing>");
}

// Every backup generation of path taken by a folder that is not empty: no backup can be
// made, while path itself can still be written.
void blockBackups(const QString& path)
{
    for (int g = 1; g <= kBackupGenerations; ++g) {
        ASSERT_TRUE(QDir().mkpath(backupPath(path, g)));
        ASSERT_TRUE(writeFileAtomically(backupPath(path, g) + QStringLiteral("/keep"), "x"));
    }
}

} // namespace

TEST(FileBackups, EachRunKeepsTheFileItFoundAndTheOldestGenerationGoes)
{
    TestHome home;
    const QString path = home.file(QStringLiteral("history.bin"));
    // Seven runs, each finding the file the one before wrote.
    for (int run = 1; run <= 7; ++run) {
        ASSERT_TRUE(rotateBackups(path, 5));
        ASSERT_TRUE(writeFileAtomically(path, QByteArray::number(run)));
    }
    EXPECT_EQ(read(path), "7");
    const QStringList expected { "6", "5", "4", "3", "2" };
    for (int g = 1; g <= 5; ++g)
        EXPECT_EQ(read(backupPath(path, g)), expected[g - 1].toLatin1()) << g;
    EXPECT_FALSE(QFile::exists(backupPath(path, 6)));

    // Runs that change nothing do not push real generations out.
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(rotateBackups(path, 5));
        ASSERT_TRUE(writeFileAtomically(path, "7"));
    }
    EXPECT_EQ(read(backupPath(path, 1)), "7");
    EXPECT_EQ(read(backupPath(path, 2)), "6");
    EXPECT_EQ(read(backupPath(path, 5)), "3");
}

TEST(BackgroundFileWriter, WritesOnTheNextTickOnlyTheNewestContent)
{
    TestHome home;
    VirtualClock clock;
    const QString path = home.file(QStringLiteral("list.doc"));
    BackgroundFileWriter writer(clock);
    writer.Write(path, "first");
    writer.Write(path, "second");
    EXPECT_TRUE(writer.HasPending());
    EXPECT_FALSE(QFile::exists(path));
    clock.advance(BackgroundFileWriter::kTickMs);
    EXPECT_EQ(read(path), "second");
    EXPECT_FALSE(writer.HasPending());

    // Written now, a waiting older content is dropped rather than written after it.
    writer.Write(path, "old");
    ASSERT_TRUE(writer.WriteNow(path, "now"));
    clock.advance(BackgroundFileWriter::kTickMs);
    EXPECT_EQ(read(path), "now");
    EXPECT_EQ(QDir(home.dir()).entryList(QDir::Files), QStringList { QStringLiteral("list.doc") });
}

TEST(BackgroundFileWriter, AFailureIsReportedOnceOnTheUserInterfaceThread)
{
    TestHome home;
    VirtualClock clock;
    QStringList reports;
    BackgroundFileWriter writer(clock, [&reports](WriteFault fault, const QString& path, const QString& error) {
        reports << path;
        EXPECT_EQ(fault, WriteFault::NotSaved);
        EXPECT_FALSE(error.isEmpty());
    });
    const QString path = home.file(QStringLiteral("missing/list.doc"));
    for (int i = 0; i < 3; ++i) {
        writer.Write(path, "x");
        clock.advance(BackgroundFileWriter::kTickMs);
    }
    clock.advance(0);
    EXPECT_EQ(reports, QStringList { path });

    // Once it works again, a later failure is reported again.
    QDir().mkpath(home.file(QStringLiteral("missing")));
    writer.Write(path, "x");
    clock.advance(BackgroundFileWriter::kTickMs);
    EXPECT_EQ(read(path), "x");
    QDir(home.file(QStringLiteral("missing"))).removeRecursively();
    writer.Write(path, "y");
    clock.advance(BackgroundFileWriter::kTickMs);
    clock.advance(0);
    EXPECT_EQ(reports.size(), 2);
}

TEST(BackgroundFileWriter, AFileSavedWithoutItsBackupIsReportedOnce)
{
    TestHome home;
    VirtualClock clock;
    const QString path = home.file(QStringLiteral("history.bin"));
    ASSERT_TRUE(writeFileAtomically(path, "last run"));
    blockBackups(path);
    QString rotation;
    EXPECT_FALSE(rotateBackups(path, kBackupGenerations, &rotation));
    EXPECT_FALSE(rotation.isEmpty());

    QStringList reports;
    BackgroundFileWriter writer(clock, [&reports](WriteFault fault, const QString& where, const QString& error) {
        reports << writeFaultMessage(fault, where, error);
    });
    for (const char* content : { "first", "second" }) {
        writer.Write(path, content, kBackupGenerations);
        clock.advance(BackgroundFileWriter::kTickMs);
        clock.advance(0);
    }
    // Saved, and said once: the file is rotated once a run.
    EXPECT_EQ(read(path), "second");
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(path)) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains(QStringLiteral("no backup"))) << reports[0].toStdString();

    // A save on the calling thread says it there and then.
    BackgroundFileWriter atClose(clock, [&reports](WriteFault fault, const QString&, const QString&) {
        reports << (fault == WriteFault::NoBackup ? QStringLiteral("now") : QStringLiteral("?"));
    });
    ASSERT_TRUE(atClose.WriteNow(path, "third", kBackupGenerations));
    EXPECT_EQ(reports.size(), 2);
    EXPECT_EQ(reports.value(1), QStringLiteral("now"));
}
