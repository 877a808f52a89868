// Opening a song without blocking hands over a descriptor that reads like any other.

#include "platform/RegularFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

TEST(RegularFile, ARegularFileIsHandedOverBlockingWithTheAccessAskedFor)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("song.mp3")));
    QFile file(QFile::decodeName(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ID3");
    file.close();

    for (const int flags : { O_RDONLY, O_RDWR }) {
        SCOPED_TRACE(flags);
        const RegularFile regular(path, flags);
        ASSERT_TRUE(regular.isOpen());
        EXPECT_EQ(regular.size(), 3);
        const int status = ::fcntl(regular.fd(), F_GETFL);
        EXPECT_EQ(status & O_NONBLOCK, 0);
        EXPECT_EQ(status & O_ACCMODE, flags);
    }

    // A FIFO is refused without waiting for a writer.
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe.mp3")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
    const RegularFile pipe(fifo, O_RDONLY);
    EXPECT_FALSE(pipe.isOpen());
    EXPECT_EQ(pipe.fault(), RegularFile::Fault::NotRegular);
}
