// The find dialog's search over a small library: which songs each search type finds,
// the two modes, and the private copies it returns.

#include "library/CSongArray.h"
#include "library/FindResultsModel.h"
#include "library/SongFind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

namespace {

struct Library {
    CSongArray songs;

    Library()
    {
        add("satisfaction.mp3", "Satisfaction", "The Rolling Stones", "Rock", 136, "Out of Our Heads");
        add("heroes.mp3", "Heroes", "  David Bowie & Heroes Band  ", "Rock", 112, "Heroes");
        add("intro.mp3", "Intro", "DJ Neon", "House", 12, "Night Moves");
        add("anthem.mp3", "Rolling Anthem", "Marla Voss", "Trance", 120, "Euphoria");
        add("slow.mp3", "Slow", "Nina", "Jazz", 21, "Round Midnight");
        add("club.mp3", "Club", "", "House", 125, "");
        add("cafe.mp3", "Café", "Café Olé", "Latin", 98, "Días");
        add("ryuichi.mp3", "Energy Flow", "坂本龍一", "Ambient", 90, "BTTB");
    }

    void add(const char* file, const char* title, const char* artist, const char* genre, int bpm, const char* album)
    {
        auto r = std::make_unique<CSongRecord>();
        r->SetSongId(std::int32_t(songs.GetSize()));
        r->SetDirectory(QStringLiteral("/music/"));
        r->SetFileName(QString::fromUtf8(file));
        r->SetTitle(QString::fromUtf8(title));
        r->SetArtist(QString::fromUtf8(artist));
        r->SetGenre(QString::fromUtf8(genre));
        r->SetBpm(bpm);
        r->SetAlbum(QString::fromUtf8(album));
        r->SetYear(1999);
        r->SetStartPosition(500);
        songs.Add(std::move(r));
    }

    QStringList find(const QString& text, FindType type, FindMode mode = FindMode::Anywhere) const
    {
        QStringList files;
        for (const auto& song : findSongs(songs, text, type, mode))
            files << song->GetFileName();
        return files;
    }
};

} // namespace

TEST(SongFind, EachTypeSearchesItsField)
{
    const Library lib;
    struct Case {
        const char* text;
        FindType type;
        QStringList files;
    };
    const Case cases[] = {
        // Any letter case, anywhere in the artist: Rolling and Heroes.
        { "ro", FindType::Artist, { "satisfaction.mp3", "heroes.mp3" } },
        { "RO", FindType::Artist, { "satisfaction.mp3", "heroes.mp3" } },
        // 12 is in 12, 112, 120 and 125, not in 21 or 136.
        { "12", FindType::Bpm, { "heroes.mp3", "intro.mp3", "anthem.mp3", "club.mp3" } },
        // The file name, not the tag title ("Rolling Anthem" is anthem.mp3).
        { "roll", FindType::SongTitle, {} },
        { "sat", FindType::SongTitle, { "satisfaction.mp3" } },
        { "house", FindType::Genre, { "intro.mp3", "club.mp3" } },
        { "night", FindType::Album, { "intro.mp3", "slow.mp3" } },
        // The field is trimmed, the text is not: "bowie &" is inside the artist, a text
        // reaching past the field's end is not.
        { "bowie &", FindType::Artist, { "heroes.mp3" } },
        { "band ", FindType::Artist, {} },
        // Nor does a text that runs from one song's field into the next one's (Marla
        // Voss, then Nina).
        { "ssni", FindType::Artist, {} },
        { "voss", FindType::Artist, { "anthem.mp3" } },
        { "", FindType::Artist, {} },
        // Letter case beyond ASCII too, and letters beyond Latin-1 (artists hold some,
        // albums none).
        { "CAFÉ OL", FindType::Artist, { "cafe.mp3" } },
        { "DÍAS", FindType::Album, { "cafe.mp3" } },
        { "龍一", FindType::Artist, { "ryuichi.mp3" } },
        { "龍", FindType::Album, {} },
        { "bttb", FindType::Album, { "ryuichi.mp3" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(lib.find(QString::fromUtf8(c.text), c.type), c.files) << c.text;
}

TEST(SongFind, BeginningModeMatchesTheStartOfTheFieldOnly)
{
    const Library lib;
    EXPECT_EQ(lib.find(QStringLiteral("the r"), FindType::Artist, FindMode::Beginning), QStringList { "satisfaction.mp3" });
    EXPECT_EQ(lib.find(QStringLiteral("12"), FindType::Bpm, FindMode::Beginning),
              (QStringList { "intro.mp3", "anthem.mp3", "club.mp3" }));
    // A text longer than the field never matches.
    EXPECT_EQ(lib.find(QStringLiteral("Nina Simone"), FindType::Artist, FindMode::Beginning), QStringList {});
}

TEST(SongFind, ResultsArePrivateCopiesOfTheListedFields)
{
    const Library lib;
    FindResultsModel results(lib.songs);
    results.Search(QStringLiteral("heroes"), FindType::SongTitle, FindMode::Anywhere);
    ASSERT_EQ(results.GetCount(), 1);
    const CSongRecord* copy = results.ResultAt(0);
    const CSongRecord* original = lib.songs.GetAt(1);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->GetFullPath(), original->GetFullPath());
    EXPECT_EQ(copy->GetSongId(), original->GetSongId());
    EXPECT_EQ(copy->GetArtist(), original->GetArtist());
    EXPECT_EQ(copy->GetAlbum(), QStringLiteral("Heroes"));
    EXPECT_EQ(copy->GetBpm(), 112);
    EXPECT_TRUE(copy->GetTitle().isEmpty());
    EXPECT_EQ(copy->GetYear(), 0);
    EXPECT_EQ(copy->GetStartPosition(), 0);

    QStringList cells;
    for (int c = 0; c < kFindColumnCount; ++c)
        cells << results.headerData(c, Qt::Horizontal).toString() + QLatin1Char('=') + results.index(0, c).data().toString();
    EXPECT_EQ(cells, (QStringList { "Song=heroes.mp3", "Artist=  David Bowie & Heroes Band  ", "Genre=Rock", "BPM=112",
                                    "Album=Heroes" }));

    // A new search replaces them; an empty text leaves none.
    results.Search(QString(), FindType::SongTitle, FindMode::Anywhere);
    EXPECT_EQ(results.GetCount(), 0);
}

TEST(SongFind, ResultsOutliveALibraryThatIsReplaced)
{
    Library lib;
    FindResultsModel results(lib.songs);
    results.Search(QStringLiteral("o"), FindType::Artist, FindMode::Anywhere);
    ASSERT_EQ(results.GetCount(), 5);

    // A rescan deletes the records before any row has been shown: every result, shown
    // or not, still has its song.
    lib.songs.RemoveAll();
    QStringList rows;
    for (int row = 0; row < results.GetCount(); ++row)
        rows << results.index(row, kFindSongColumn).data().toString() + QLatin1Char('|')
                + results.index(row, kFindArtistColumn).data().toString();
    EXPECT_EQ(rows, (QStringList { "satisfaction.mp3|The Rolling Stones", "heroes.mp3|  David Bowie & Heroes Band  ",
                                   "intro.mp3|DJ Neon", "anthem.mp3|Marla Voss", QString::fromUtf8("cafe.mp3|Café Olé") }));
    ASSERT_TRUE(results.ResultAt(4));
    EXPECT_EQ(results.ResultAt(4)->GetFullPath(), QStringLiteral("/music/cafe.mp3"));
}

TEST(SongFind, EachSearchSeesTheLibraryAsItIsNow)
{
    // The results model keeps the searched field of every song from one keystroke to the
    // next; an edited tag, a sort, an added song or a new library is seen at once.
    Library lib;
    FindResultsModel results(lib.songs);
    const auto found = [&](const char* text, FindType type = FindType::Artist) {
        results.Search(QString::fromUtf8(text), type, FindMode::Anywhere);
        QStringList files;
        for (int row = 0; row < results.GetCount(); ++row)
            files << results.ResultAt(row)->GetFileName();
        return files;
    };
    ASSERT_EQ(found("nin"), QStringList { "slow.mp3" });

    lib.songs.GetAt(0)->SetArtist(QStringLiteral("Nina & The Stones"));
    EXPECT_EQ(found("nin"), (QStringList { "satisfaction.mp3", "slow.mp3" }));
    lib.songs.GetAt(4)->SetBpm(125);
    EXPECT_EQ(found("125", FindType::Bpm), (QStringList { "slow.mp3", "club.mp3" }));

    lib.songs.Rearrange([](std::span<CSongRecord*> s) { std::reverse(s.begin(), s.end()); });
    EXPECT_EQ(found("nin"), (QStringList { "slow.mp3", "satisfaction.mp3" }));

    lib.add("ninja.mp3", "Ninja", "Ninja Crew", "Drum", 174, "");
    EXPECT_EQ(found("nin"), (QStringList { "slow.mp3", "satisfaction.mp3", "ninja.mp3" }));

    lib.songs.RemoveAll();
    lib.add("late.mp3", "Late", "Nino", "Jazz", 90, "");
    EXPECT_EQ(found("nin"), QStringList { "late.mp3" });
}
