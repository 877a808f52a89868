// The header-click sort of the library list: keys, directions, the flip after every
// click, and the order the two phases give songs with equal keys.

#include "library/CSongArray.h"
#include "library/CTagEditor.h"
#include "library/SongListModel.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The defaults let a case name only the fields its sort looks at. The pointers are not owned; add
// turns the texts into QStrings, so they need to live only until that call returns.
struct SongSpec {
    const char* file;
    const char* artist = "";
    const char* album = "";
    const char* genre = "";
    int bpm = 0;
};

// A library in the given order with identifiers 0, 1, 2...
struct Library {
    CSongArray songs;
    CTagEditor editor;
    ScriptedMessages messages;
    SongListModel model { songs, editor, messages };

    // The filter is applied once the given songs are in. Tests that add more songs afterwards
    // apply it again before they sort.
    explicit Library(std::initializer_list<SongSpec> specs, const QString& dir = QStringLiteral("/m/"))
    {
        for (const SongSpec& s : specs)
            add(s, dir);
        model.ApplyDirectoryFilter(QStringLiteral("ALL SONGS"));
    }
    void add(const SongSpec& s, const QString& dir)
    {
        auto r = std::make_unique<CSongRecord>();
        r->SetSongId(std::int32_t(songs.GetSize()));
        r->SetDirectory(dir);
        r->SetFileName(QString::fromUtf8(s.file));
        r->SetArtist(QString::fromUtf8(s.artist));
        r->SetAlbum(QString::fromUtf8(s.album));
        r->SetGenre(QString::fromUtf8(s.genre));
        r->SetBpm(s.bpm);
        songs.Add(std::move(r));
    }
    // The column's cell texts from the first row to the last.
    QStringList column(int c) const
    {
        QStringList out;
        for (qsizetype r = 0; r < model.GetCount(); ++r)
            out << model.CellText(r, c);
        return out;
    }
    // Identifiers are handed out in the order of adding, so this list shows where each song came
    // from: 2 in front means the third song added is now first.
    std::vector<int> ids() const
    {
        std::vector<int> out;
        for (const CSongRecord* s : model.ActiveSongs())
            out.push_back(s->GetSongId());
        return out;
    }
};

QStringList list(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// No case may hold two equal keys, because the test takes the descending result to be the exact
// reverse of the ascending one.
struct KeyCase {
    const char* name;
    int column;
    std::vector<SongSpec> songs;
    QStringList ascending; // the column's texts after one click
};

} // namespace

TEST(SongListSort, KeysCompareAsTheirColumnSays)
{
    // File names are compared character by character and not as numbers. "a1.mp3" and "a10.mp3"
    // first differ where one has a full stop (0x2E) and the other a zero (0x30), so "a1.mp3" comes
    // first; "a10.mp3" comes before "a2.mp3" because 1 is less than 2. Bytes must count as
    // unsigned: as a signed char 0xE4 would be -28 and land before every ASCII letter instead of
    // after "zebra".
    const std::vector<KeyCase> cases {
        { "bpm as numbers", kBpmColumn, { { "x", "", "", "", 120 }, { "y", "", "", "", 95 }, { "z", "", "", "", -3 } },
          list({ "-3", "95", "120" }) },
        { "the full stop before the digits", kSongColumn, { { "a2.mp3" }, { "a10.mp3" }, { "a1.mp3" } },
          list({ "a1.mp3", "a10.mp3", "a2.mp3" }) },
        { "case ignored", kSongColumn, { { "Gamma.mp3" }, { "Beta.mp3" }, { "alpha.mp3" } },
          list({ "alpha.mp3", "Beta.mp3", "Gamma.mp3" }) },
        { "a prefix first, bytes unsigned", kArtistColumn,
          { { "1", "zebra" }, { "2", "\xc3\x84rger" }, { "3", "ab" }, { "4", "a" }, { "5", "" } },
          list({ "", "a", "ab", "zebra", "\xc3\x84rger" }) }, // "ä" is byte 0xE4 in a tag
        { "texts beyond Latin-1 after it, in character order", kArtistColumn,
          { { "1", "\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe" }, { "2", "\xe5\x9d\x82\xe6\x9c\xac" }, { "3", "\xc3\x85se" },
            { "4", "\xd0\xb0\xd0\xbb\xd0\xb8\xd1\x81\xd0\xb0" }, { "5", "Zed" } },
          list({ "Zed", "\xc3\x85se", "\xd0\xb0\xd0\xbb\xd0\xb8\xd1\x81\xd0\xb0", "\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe",
                 "\xe5\x9d\x82\xe6\x9c\xac" }) }, // "алиса" before "Кино": case is ignored
        { "album", kAlbumColumn, { { "1", "", "Live" }, { "2", "", "best of" }, { "3", "", "Classics" } },
          list({ "best of", "Classics", "Live" }) },
        { "genre", kGenreColumn, { { "1", "", "", "Trance" }, { "2", "", "", "acid" }, { "3", "", "", "Disco" } },
          list({ "acid", "Disco", "Trance" }) },
        { "non-ASCII file names by their UTF-8 bytes", kSongColumn,
          { { "\xc3\xa9t\xc3\xa9.mp3" }, { "Zoo.mp3" }, { "\xc3\x89" "cole.mp3" } },
          list({ "Zoo.mp3", "\xc3\x89" "cole.mp3", "\xc3\xa9t\xc3\xa9.mp3" }) }, // "école" < "été"
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a library of its own: a new model starts ascending, while a shared one
        // would carry over the direction of the case before.
        Library lib({});
        for (const SongSpec& s : c.songs)
            lib.add(s, QStringLiteral("/m/"));
        lib.model.ApplyDirectoryFilter(QStringLiteral("ALL SONGS"));
        lib.model.SortLibrary(c.column);
        EXPECT_EQ(lib.column(c.column), c.ascending);
        // The second click on the same column sorts downwards, with no call to set a direction.
        lib.model.SortLibrary(c.column);
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(lib.column(c.column), descending);
    }
}

TEST(SongListSort, DirectionFlipsAfterEveryClickWhicheverColumn)
{
    // The album order is not the artist order, so a sort by the wrong column would give a
    // different list.
    Library lib({ { "1", "Cher", "Believe" }, { "2", "Abba", "Arrival" }, { "3", "Blur", "Parklife" } });
    EXPECT_TRUE(lib.model.NextSortAscending());
    lib.model.SortLibrary(kArtistColumn);
    EXPECT_EQ(lib.column(kArtistColumn), list({ "Abba", "Blur", "Cher" }));
    lib.model.SortLibrary(kAlbumColumn); // the second click sorts descending
    EXPECT_EQ(lib.column(kAlbumColumn), list({ "Parklife", "Believe", "Arrival" }));
    // The direction is used up even here. The four clicks run ascending, descending, ascending
    // (with no effect) and descending, so the last one gives Cher, Blur, Abba.
    lib.model.SortLibrary(7); // no such column: only the direction flips
    EXPECT_EQ(lib.column(kAlbumColumn), list({ "Parklife", "Believe", "Arrival" }));
    lib.model.SortLibrary(kArtistColumn);
    EXPECT_EQ(lib.column(kArtistColumn), list({ "Cher", "Blur", "Abba" })); // descending: three flips
}

TEST(SongListSort, EqualKeysTakeThePartitionOrder)
{
    // Five or fewer songs: the insertion pass alone, which keeps equal keys in order.
    Library five({ { "a", "", "", "", 1 }, { "b", "", "", "", 1 }, { "c", "", "", "", 0 }, { "d", "", "", "", 1 },
                   { "e", "", "", "", 1 } });
    five.model.SortLibrary(kBpmColumn);
    // Only the third song has the lower BPM. It moves to the front and the four equal ones keep
    // their order 0, 1, 3, 4.
    EXPECT_EQ(five.ids(), (std::vector<int> { 2, 0, 1, 3, 4 }));

    // Six: one partition step moves equal keys around.
    Library six({ { "a", "", "", "", 1 }, { "b", "", "", "", 1 }, { "c", "", "", "", 1 }, { "d", "", "", "", 1 },
                  { "e", "", "", "", 1 }, { "f", "", "", "", 1 } });
    six.model.SortLibrary(kBpmColumn);
    // This exact order is part of the contract: a stable sort would leave 0 to 5 in place and fail
    // here.
    EXPECT_EQ(six.ids(), (std::vector<int> { 0, 3, 4, 2, 1, 5 }));
    six.model.SortLibrary(kBpmColumn); // descending over the new order
    // Equal keys move by position, whatever the direction. Both sorts fill the rows from old rows
    // 0, 3, 4, 2, 1, 5; applied to the order 0, 3, 4, 2, 1, 5 this gives 0, 2, 1, 4, 3, 5.
    EXPECT_EQ(six.ids(), (std::vector<int> { 0, 2, 1, 4, 3, 5 }));
}

TEST(SongListSort, ManySongsComeOutInKeyOrderWithTheirIdentifiers)
{
    Library lib({});
    // The fixed seed gives the same songs on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 5000; ++i) {
        const QByteArray name = QByteArray::number(rng() % 100000) + ".mp3"; // repeats included
        // The remainder is made an int before 20 is taken off; in unsigned arithmetic the small
        // values would wrap around instead of going negative. BPMs run from -20 to 179, so 5000
        // songs must share many of them.
        lib.add({ name.constData(), "", "", "", int(rng() % 200) - 20 }, QStringLiteral("/m/"));
    }
    lib.model.ApplyDirectoryFilter(QStringLiteral("ALL SONGS"));
    for (const int column : { int(kBpmColumn), int(kSongColumn) }) {
        for (const bool ascending : { true, false }) {
            // Each sort flips the direction, so the inner loop has to run ascending first. Two
            // sorts for each column bring the flag back to ascending for the next one.
            ASSERT_EQ(lib.model.NextSortAscending(), ascending);
            lib.model.SortLibrary(column);
            // The identifiers are sorted in a copy and must read 0, 1, 2 and so on. A song lost or
            // doubled by a wrong swap would break that sequence.
            std::vector<int> ids = lib.ids();
            std::sort(ids.begin(), ids.end());
            for (int i = 0; i < int(ids.size()); ++i)
                ASSERT_EQ(ids[size_t(i)], i); // every song once, identifiers unchanged
            for (qsizetype r = 1; r < lib.model.GetCount(); ++r) {
                const CSongRecord* a = lib.model.RecordAt(r - 1);
                const CSongRecord* b = lib.model.RecordAt(r);
                // Neighbours may be equal because keys repeat, so the comparison is not strict.
                // The plain QString comparison fits here because the names are digits followed by
                // ".mp3", where letter case plays no part.
                const bool ordered = column == kBpmColumn
                    ? (ascending ? a->GetBpm() <= b->GetBpm() : a->GetBpm() >= b->GetBpm())
                    : (ascending ? a->GetFileName() <= b->GetFileName() : a->GetFileName() >= b->GetFileName());
                ASSERT_TRUE(ordered) << "row " << r;
            }
        }
    }
}

TEST(SongListSort, ADirectoryViewSortLeavesTheLibraryOrder)
{
    Library lib({ { "c.mp3" }, { "b.mp3" }, { "a.mp3" } });
    // This song gets identifier 3 and lies outside the directory shown next, so it must not appear
    // in the sorted view.
    lib.add({ "z.mp3" }, QStringLiteral("/other/"));
    lib.model.ApplyDirectoryFilter(QStringLiteral("/m/"));
    lib.model.SortLibrary(kSongColumn);
    EXPECT_EQ(lib.column(kSongColumn), list({ "a.mp3", "b.mp3", "c.mp3" }));
    // Only the view's own list was sorted; the library still starts with the song added first.
    EXPECT_EQ(lib.songs[0]->GetFileName(), QStringLiteral("c.mp3"));

    // Sorting "ALL SONGS" reorders the library itself (and so the saved database).
    lib.model.ApplyDirectoryFilter(QStringLiteral("ALL SONGS"));
    lib.model.SortLibrary(kSongColumn); // descending: the flag flipped above
    EXPECT_EQ(lib.songs[0]->GetFileName(), QStringLiteral("z.mp3"));
    // The look-up by identifier must follow the reorder: the song added last is now at index 0.
    EXPECT_EQ(lib.songs.FindById(3), lib.songs[0]);
}
