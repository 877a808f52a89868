#include "platform/AtomicFile.h"

#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <QDir>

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
