#include "platform/FileNames.h"

#include <gtest/gtest.h>

#include <QFile>

TEST(FileNames, AnyBytesSurviveDecodeAndEncode)
{
    const QByteArray cases[] = {
        "plain/ascii.mp3",
        "caf\xc3\xa9/\xe2\x82\xac.mp3",  // valid UTF-8
        "\xf0\x9f\x8e\xb5.mp3",          // outside the basic plane
        "caf\xe9.mp3",                   // Latin-1 byte
        "\xff\xfe\x80",                  // never valid
        "\xc0\x80",                      // overlong zero
        "\xed\xb3\xbf",                  // an encoded surrogate
        "\xf4\x90\x80\x80",              // above U+10FFFF
        "\xe2\x82",                      // cut short at the end
        "\xe2\x82x\xe2\x82\xac",         // cut short, then a good sequence
        "\xef\xbb\xbf" "bom.mp3",         // a byte-order mark in front, which Qt's decoding drops
        "\xef\xbb\xbf",                   // the mark alone
        "\xef\xbb\xbf\xef\xbb\xbfx",       // two of them
        "\xef\xbb\xbf\xe9.mp3",           // the mark, then a byte that is not UTF-8
    };
    for (const QByteArray& bytes : cases) {
        const QString name = decodeFileName(bytes);
        EXPECT_EQ(encodeFileName(name), bytes) << bytes.toHex().constData();
    }
}

TEST(FileNames, ValidUtf8DecodesAsText)
{
    EXPECT_EQ(decodeFileName("caf\xc3\xa9"), QStringLiteral("caf\u00e9"));
    EXPECT_EQ(encodeFileName(QStringLiteral("caf\u00e9")), QByteArray("caf\xc3\xa9"));
    // An invalid byte keeps its neighbours readable.
    const QString mixed = decodeFileName("a\xe9z");
    ASSERT_EQ(mixed.size(), 3);
    EXPECT_EQ(mixed[0], QLatin1Char('a'));
    EXPECT_EQ(mixed[2], QLatin1Char('z'));
    // A mark in front is a character of the name, shown and compared as one.
    EXPECT_EQ(decodeFileName("\xef\xbb\xbf" "bom.mp3"), QChar(0xFEFF) + QStringLiteral("bom.mp3"));
    // Qt's own decoding would have lost the byte.
    EXPECT_NE(QFile::encodeName(QFile::decodeName("a\xe9z")), QByteArray("a\xe9z"));
}
