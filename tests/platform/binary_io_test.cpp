/*
 * Pins down the byte layout of the binary reader and writer, and the way whole files are replaced
 * or set aside on disk. The format tests write into a byte array, compare it with literal bytes
 * and read it back through a reader. The file tests work in a temporary home and look at both the
 * contents and the names left in the folder.
 */
#include "platform/AtomicFile.h"
#include "platform/BinaryIO.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(CountedString, WritesTheShortestFormForEachLength)
{
    struct Case {
        int length;
        QByteArray prefix;
    };
    // Up to 254 the length is one byte. From 255 an FF comes first and 16 bits follow, and from
    // 0xFFFE, FF FF FF is followed by 32 bits. 0xFFFE would fit 16 bits but takes the long form,
    // as FF FF FE FF is not what is written. 70000 is 0x11170, stored as 70 11 01 00. Prefixes
    // containing zero bytes need an explicit size, or the array would end at the first zero.
    const QList<Case> cases {
        { 0, QByteArray("\x00", 1) },
        { 5, QByteArray("\x05") },
        { 254, QByteArray("\xFE") },
        { 255, QByteArray("\xFF\xFF\x00", 3) },
        { 0xFFFD, QByteArray("\xFF\xFD\xFF") },
        { 0xFFFE, QByteArray("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7) },
        { 70000, QByteArray("\xFF\xFF\xFF\x70\x11\x01\x00", 7) },
    };
    for (const Case& c : cases) {
        const QByteArray text(c.length, 'a');
        QByteArray out;
        BinaryWriter(out).writeCountedString(text);
        EXPECT_EQ(out.left(c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(out.size(), c.prefix.size() + c.length) << c.length;

        BinaryReader r(out);
        QByteArray back;
        EXPECT_TRUE(r.readCountedString(back));
        EXPECT_EQ(back, text);
        // Nothing may be left over, so the reader consumed exactly the prefix and the text.
        EXPECT_TRUE(r.atEnd());
    }
}

TEST(CountedString, ReadersAcceptLongerFormsThanNeeded)
{
    // "abc" in the 16-bit and in the 32-bit form.
    for (const QByteArray& in : { QByteArray("\xFF\x03\x00" "abc", 6), QByteArray("\xFF\xFF\xFF\x03\x00\x00\x00" "abc", 10) }) {
        BinaryReader r(in);
        QByteArray s;
        EXPECT_TRUE(r.readCountedString(s));
        EXPECT_EQ(s, "abc");
    }
}

TEST(BinaryReader, ShortInputFailsAndLeavesOutputsUntouched)
{
    // The literal is split after \x05 because a hex escape swallows every hex digit that follows,
    // and a, b and c are hex digits.
    const QList<QByteArray> damaged {
        QByteArray("\x05" "abc"),                   // length beyond the end
        QByteArray("\xFF\x10"),                     // 16-bit length cut
        QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\x7F"), // 2 GB claimed
        QByteArray(),
    };
    for (const QByteArray& in : damaged) {
        BinaryReader r(in);
        QByteArray s("keep");
        EXPECT_FALSE(r.readCountedString(s));
        EXPECT_EQ(s, "keep");
        EXPECT_FALSE(r.ok());
        std::uint32_t n = 9;
        // After one failure each further read must fail too and leave its output alone, so a
        // caller can read several fields and check ok() at the end.
        EXPECT_FALSE(r.readU32(n)); // sticky failure
        EXPECT_EQ(n, 9u);
    }
}

TEST(BinaryIO, IntegersAreLittleEndian)
{
    QByteArray out;
    BinaryWriter w(out);
    w.writeU8(0x12);
    w.writeU16(0x3456);
    w.writeU32(0x789ABCDE);
    w.writeI32(-2);
    // The low byte comes first: 0x3456 is stored as 56 34, and -2 in two's complement as FE FF FF
    // FF. The sizes 1 + 2 + 4 + 4 make the 11 bytes.
    EXPECT_EQ(out, QByteArray("\x12\x56\x34\xDE\xBC\x9A\x78\xFE\xFF\xFF\xFF", 11));
    BinaryReader r(out);
    std::uint8_t a = 0;
    std::uint16_t b = 0;
    std::uint32_t c = 0;
    std::int32_t d = 0;
    EXPECT_TRUE(r.readU8(a) && r.readU16(b) && r.readU32(c) && r.readI32(d));
    EXPECT_EQ(a, 0x12);
    EXPECT_EQ(b, 0x3456);
    EXPECT_EQ(c, 0x789ABCDEu);
    EXPECT_EQ(d, -2);
}

TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNoTemporaryBehind)
{
    TestHome home;
    const QString path = home.file("data.bin");
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("old contents")));
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("new")));
    QByteArray back;
    ASSERT_TRUE(readWholeFile(path, back));
    EXPECT_EQ(back, "new");
    // The folder listing must hold the target alone, which shows that the temporary file of
    // neither write stayed behind.
    EXPECT_EQ(QDir(home.dir()).entryList(QDir::Files), QStringList { "data.bin" });
    EXPECT_EQ(QFileInfo(path).permissions() & QFileDevice::ReadOwner, QFileDevice::ReadOwner);
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFile)
{
    TestHome home;
    const QString path = home.file("data.bin");
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("precious")));
    QString error;
    // A folder that does not exist: the temporary file cannot be made.
    EXPECT_FALSE(writeFileAtomically(home.file("missing/data.bin"), QByteArray("x"), &error));
    EXPECT_FALSE(error.isEmpty());
    QByteArray back;
    ASSERT_TRUE(readWholeFile(path, back));
    EXPECT_EQ(back, "precious");
}

TEST(AtomicFile, SetAsideKeepsEveryDamagedCopy)
{
    TestHome home;
    const QString path = home.file("db.shd");
    // Setting aside moves the file away, so the second round starts without one at the path. Its
    // copy needs a name of its own: reusing the first would leave one match instead of two.
    for (const char* content : { "first", "second" }) {
        ASSERT_TRUE(writeFileAtomically(path, QByteArray(content)));
        const QString aside = setAsideDamaged(path);
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_EQ(QDir(home.dir()).entryList({ "db.shd.damaged-*" }, QDir::Files).size(), 2);
}
