/*
 * Checks that looking up a song by identifier, full path or file name gives the same answer as
 * walking the array from its front: where records share a key, the first in the present order
 * wins. The tests keep the pointers Add returns and compare them with the look-up results, so they
 * test which record was found and not just equal fields. Look-ups come before as well as after a
 * reorder, an append, a key change and a removal, so an answer left over from the earlier state
 * fails.
 */
#include "library/CSongArray.h"

#include "LibraryTestFiles.h"

#include <gtest/gtest.h>

TEST(SongArray, LookUpsAnswerTheFirstRecordInArrayOrder)
{
    CSongArray songs;
    // a and b share the identifier and the file name but not the directory, so only the full path
    // tells them apart.
    CSongRecord* a = songs.Add(song(7, QStringLiteral("/m/"), QStringLiteral("a.mp3")));
    CSongRecord* b = songs.Add(song(7, QStringLiteral("/n/"), QStringLiteral("a.mp3")));
    CSongRecord* c = songs.Add(song(8, QStringLiteral("/m/"), QStringLiteral("c.mp3")));

    EXPECT_EQ(songs.FindById(7), a);
    EXPECT_EQ(songs.IndexOfId(8), 2);
    EXPECT_EQ(songs.FindById(9), nullptr);
    EXPECT_EQ(songs.IndexOfId(9), -1);
    EXPECT_EQ(songs.FindByPath(QStringLiteral("/n/a.mp3")), b);
    EXPECT_EQ(songs.FindByPath(QStringLiteral("/M/c.mp3")), nullptr); // case counts
    EXPECT_EQ(songs.FindByFileName(QStringLiteral("a.mp3")), a);

    // A reorder changes which record is first; a key of one record still finds it.
    songs.Rearrange([](std::span<CSongRecord*> s) { std::reverse(s.begin(), s.end()); });
    // The order is now c, b, a, so b comes before a for identifier 7 and for the shared file name.
    EXPECT_EQ(songs.FindById(7), b);
    EXPECT_EQ(songs.IndexOfId(8), 0);
    EXPECT_EQ(songs.FindByFileName(QStringLiteral("a.mp3")), b);
    EXPECT_EQ(songs.FindByPath(QStringLiteral("/m/a.mp3")), a);
    EXPECT_EQ(songs.FindByPath(QStringLiteral("/n/a.mp3")), b);
    EXPECT_EQ(songs.FindByPath(QStringLiteral("/m/c.mp3")), c);
    EXPECT_EQ(songs[0], c);

    // Appended after the reorder: the records before it stay first.
    CSongRecord* d = songs.Add(song(8, QStringLiteral("/m/"), QStringLiteral("a.mp3")));
    // The order is c, b, a, d. d shares its identifier with c, its path with a and its file name
    // with a and b, and as the last record it must lose all three.
    EXPECT_EQ(songs.FindById(8), c);
    EXPECT_EQ(songs.FindByPath(QStringLiteral("/m/a.mp3")), a);
    EXPECT_EQ(songs.FindByFileName(QStringLiteral("a.mp3")), b);
    songs.Rearrange([](std::span<CSongRecord*> s) { std::reverse(s.begin(), s.end()); });
    // Reversed again to d, a, b, c, so d now wins the keys it lost above.
    EXPECT_EQ(songs.FindById(8), d);
    EXPECT_EQ(songs.FindByPath(QStringLiteral("/m/a.mp3")), d);
    EXPECT_EQ(songs.FindByPath(QStringLiteral("/n/a.mp3")), b);
}

TEST(SongArray, IndexesFollowChangedKeysAndAppends)
{
    CSongArray songs;
    CSongRecord* a = songs.Add(song(1, QStringLiteral("/m/"), QStringLiteral("a.mp3")));
    ASSERT_EQ(songs.FindById(1), a);
    ASSERT_EQ(songs.FindByPath(QStringLiteral("/m/a.mp3")), a);

    // The keys are changed on the record itself, with no call to the array, after both have been
    // looked up. The old keys must miss and the new ones must hit.
    a->SetSongId(5);
    a->SetDirectory(QStringLiteral("/x/"));
    EXPECT_EQ(songs.FindById(1), nullptr);
    EXPECT_EQ(songs.FindById(5), a);
    EXPECT_EQ(songs.FindByPath(QStringLiteral("/m/a.mp3")), nullptr);
    EXPECT_EQ(songs.FindByPath(QStringLiteral("/x/a.mp3")), a);

    // Appends after the indexes are built: the earlier record stays first.
    CSongRecord* d = songs.Add(song(5, QStringLiteral("/x/"), QStringLiteral("a.mp3")));
    CSongRecord* e = songs.Add(song(6, QStringLiteral("/y/"), QStringLiteral("e.mp3")));
    EXPECT_EQ(songs.FindById(5), a);
    EXPECT_EQ(songs.FindByPath(QStringLiteral("/x/a.mp3")), a);
    EXPECT_EQ(songs.FindById(6), e);
    EXPECT_EQ(songs.FindByPath(QStringLiteral("/y/e.mp3")), e);
    EXPECT_NE(d, nullptr);

    // A copy belongs to no array: changing it changes nothing here.
    CSongRecord copy = *e;
    copy.SetSongId(99);
    EXPECT_EQ(songs.FindById(99), nullptr);
    EXPECT_EQ(songs.FindById(6), e);

    songs.RemoveAll();
    EXPECT_TRUE(songs.IsEmpty());
    EXPECT_EQ(songs.FindById(5), nullptr);
    EXPECT_EQ(songs.FindByPath(QStringLiteral("/x/a.mp3")), nullptr);
}
