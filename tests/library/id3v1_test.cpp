/*
 * Pins down the rules for the 128-byte ID3v1 tag and its genre table. Single rules come first: the
 * BPM held in the comment, the genre names by byte, and the sorted genre list with the item model
 * filled for display. Whole tags follow, built with makeTag and parsed, then composed from an edit
 * over an existing tag. A BPM or year of 0 and an empty genre name stand for a value that is not
 * there.
 */
#include "library/Genres.h"
#include "library/Id3v1.h"

#include "LibraryTestFiles.h"

#include <gtest/gtest.h>

#include <QStandardItemModel>

// The bang must be the first character. Digits are then read up to the third or to the first other
// character, so "!1280" gives 128 and "!1a2" gives 1.
TEST(Id3v1Rules, BpmComesFromABangAndUpToThreeDigits)
{
    struct Case {
        QByteArray comment;
        int bpm;
    };
    const Case cases[] = {
        { QByteArray("!128") + QByteArray(26, '\0'), 128 },
        { "!12", 12 },
        { "!1280", 128 },
        { "!95", 95 },
        { "!x12", 0 },
        { "!", 0 },
        { "!1a2", 1 },
        { "128", 0 },
        { "a!128", 0 },
        { "", 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(bpmFromComment(c.comment), c.bpm) << c.comment.constData();
}

TEST(Id3v1Rules, GenreBytesAndNames)
{
    struct Case {
        int byte;
        const char* name;
    };
    for (const Case& c : { Case { 0, "Blues" }, Case { 13, "Pop" }, Case { 67, "Psychadelic" }, Case { 123, "Acapella" },
                           Case { 125, "Dance Hall" }, Case { 126, "Undefined" }, Case { 127, "Undefined" },
                           Case { 128, "" }, Case { 255, "" } })
        EXPECT_EQ(genreName(c.byte), QLatin1String(c.name)) << c.byte;
    // Two bytes bear this name, and the lookup returns the lower one. It also heeds letter case,
    // so "pop" is not found.
    EXPECT_EQ(genreIndexOf(QStringLiteral("Undefined")), 126);
    EXPECT_EQ(genreIndexOf(QStringLiteral("pop")), -1);
    EXPECT_EQ(genreIndexOf(QString()), -1);
}

TEST(Id3v1Rules, SortedGenreListStartsWithAcapellaAndHoldsUndefinedTwice)
{
    const QList<GenreEntry> entries = sortedGenreEntries();
    ASSERT_EQ(entries.size(), kGenreCount);
    EXPECT_EQ(entries.front().name, QStringLiteral("Acapella"));
    EXPECT_EQ(entries.front().index, 123);
    for (qsizetype i = 1; i < entries.size(); ++i)
        EXPECT_LE(entries[i - 1].name.compare(entries[i].name, Qt::CaseInsensitive), 0) << i;
    qsizetype first = -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].name == QStringLiteral("Undefined")) {
            first = i;
            break;
        }
    }
    ASSERT_GE(first, 0);
    EXPECT_EQ(entries[first].index, 126);
    // Sorting by name alone leaves equal names in no fixed order; the lower index has to come
    // first.
    EXPECT_EQ(entries[first + 1].index, 127);

    QStandardItemModel model;
    FillGenreList(model);
    ASSERT_EQ(model.rowCount(), kGenreCount);
    EXPECT_EQ(model.item(0)->text(), QStringLiteral("Acapella"));
    // Rows are in name order, so a row number is not a genre byte: row 0 carries 123 in its user
    // data.
    EXPECT_EQ(model.item(0)->data(Qt::UserRole).toInt(), 123);
}

TEST(Id3v1Rules, TagFieldsAreCutAtTheirZeroByteAndTrimmed)
{
    // The album is given with its length, because a plain C string would end at the zero byte and
    // never bring the junk into the tag.
    const QByteArray tag = makeTag({ "Song", QByteArray("Abba") + QByteArray(26, ' '), QByteArray("Al\0bum junk", 11), "1987",
                                     "!120", 17 });
    const Id3v1Tag t = parseId3v1(tag);
    EXPECT_TRUE(t.present);
    EXPECT_EQ(t.title, QStringLiteral("Song"));
    EXPECT_EQ(t.artist, QStringLiteral("Abba"));
    EXPECT_EQ(t.album, QStringLiteral("Al"));
    EXPECT_EQ(t.year, 1987);
    EXPECT_EQ(t.bpm, 120);
    EXPECT_EQ(t.genre, QStringLiteral("Rock"));

    // Full-width fields (no terminator) and Latin-1 text.
    const Id3v1Tag wide = parseId3v1(makeTag({ QByteArray(30, 'T') + "overflow", "Caf\xe9", "", "19x9", "", 0 }));
    EXPECT_EQ(wide.title, QString(30, QLatin1Char('T')));
    EXPECT_EQ(wide.artist, QStringLiteral("Caf\u00e9"));
    // Digits are read up to the first other character, so "19x9" becomes 19.
    EXPECT_EQ(wide.year, 19);
}

TEST(Id3v1Rules, WithoutTagEveryFieldIsEmpty)
{
    QByteArray noTag = makeTag({ "Song", "Artist", "Album", "2001", "!99", 13 });
    noTag[0] = 't'; // "tAG": the identifier is case-sensitive
    // Besides the wrong identifier: no identifier at all, a tag cut short and one a byte too long.
    for (const QByteArray& bytes : { noTag, QByteArray(128, '\0'), QByteArray("TAG"), makeTag({}) + "x" }) {
        const Id3v1Tag t = parseId3v1(bytes);
        EXPECT_FALSE(t.present);
        EXPECT_TRUE(t.title.isEmpty() && t.artist.isEmpty() && t.album.isEmpty() && t.genre.isEmpty());
        EXPECT_EQ(t.year, 0);
        EXPECT_EQ(t.bpm, 0);
    }
}

TEST(Id3v1Rules, ComposedTagKeepsYearAndUnchosenGenre)
{
    const QByteArray base = makeTag({ "old", "old", "old", "1999", "!200 and a comment", 42 });
    // The title is ten characters too long for its field, and -1 means that no genre was chosen.
    TagEdit edit { QString(40, QLatin1Char('t')), QStringLiteral("Abba"), QStringLiteral("Gold"), 95, -1 };
    const QByteArray tag = composeTag(base, edit);
    ASSERT_EQ(tag.size(), kTagSize);
    EXPECT_EQ(tag.mid(3, 30), QByteArray(30, 't'));
    EXPECT_EQ(tag.mid(33, 30), QByteArray("Abba") + QByteArray(26, '\0'));
    EXPECT_EQ(tag.mid(63, 30), QByteArray("Gold") + QByteArray(26, '\0'));
    EXPECT_EQ(tag.mid(93, 4), QByteArray("1999"));
    // The new BPM replaces the whole comment, so the old words after "!200" are gone as well.
    EXPECT_EQ(tag.mid(97, 30), QByteArray("!95") + QByteArray(27, '\0'));
    EXPECT_EQ(static_cast<unsigned char>(tag[127]), 42);

    edit.genreIndex = 123;
    EXPECT_EQ(static_cast<unsigned char>(composeTag(base, edit)[127]), 123);
    const QByteArray fresh = composeTag(blankTag(), TagEdit {});
    EXPECT_EQ(fresh.mid(93, 4), QByteArray(4, '\0'));
    // 255 lies outside the genre table, so a blank tag reads back without a genre.
    EXPECT_EQ(static_cast<unsigned char>(fresh[127]), 255);
    EXPECT_EQ(parseId3v1(fresh).genre, QString());
}
