// A regular file opened without blocking: what the descriptor is left with.

#include "platform/RegularFile.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>

TEST(RegularFile, ADescriptorKeepsNonBlockingOnlyWhenAskedAndItsAccessMode)
{
    TestHome home;
    const QByteArray path = QFile::encodeName(home.file(QStringLiteral("song.mp3")));
    {
        // The block ends before the file is opened again: closing f flushes the five bytes that
        // size() is compared with.
        QFile f(QFile::decodeName(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bytes");
    }
    struct Case {
        int flags;
        int access;
        bool nonBlocking;
    };
    for (const Case& c : { Case { O_RDONLY, O_RDONLY, false }, Case { O_RDWR, O_RDWR, false },
                           Case { O_RDONLY | O_NONBLOCK, O_RDONLY, true } }) {
        SCOPED_TRACE(c.flags);
        const RegularFile file(path, c.flags);
        ASSERT_TRUE(file.isOpen());
        EXPECT_EQ(file.size(), 5);
        const int status = ::fcntl(file.fd(), F_GETFL);
        // O_ACCMODE is a mask for a value, not a single bit: O_RDONLY is 0 on Linux and could not
        // be tested with a plain AND.
        EXPECT_EQ(status & O_ACCMODE, c.access);
        EXPECT_EQ((status & O_NONBLOCK) != 0, c.nonBlocking);
        // Close-on-exec belongs to the descriptor, so F_GETFD reads it, not F_GETFL. It is
        // expected in every case, though no case asks for it.
        EXPECT_NE(::fcntl(file.fd(), F_GETFD) & FD_CLOEXEC, 0);
    }
}
