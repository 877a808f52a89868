// The library list model: rows over the active array, the directory filter, the
// type-ahead find, the column-order buttons and the selection change.

#include "library/CSongArray.h"
#include "library/CTagEditor.h"
#include "library/SongListModel.h"
#include "library/TypeAhead.h"
#include "platform/Messages.h"

#include "LibraryTestFiles.h"

#include <gtest/gtest.h>

namespace {

// The model is built from the other three members, so it must stay declared after them: members
// are constructed in order of declaration and destroyed in reverse.
struct ListFixture : ::testing::Test {
    CSongArray songs;
    CTagEditor editor;
    ScriptedMessages messages;
    SongListModel model { songs, editor, messages };

    CSongRecord* add(const QString& dir, const QString& file, const QString& artist = {}, int bpm = 0)
    {
        // The identifier is the array size before the append, so songs get 0, 1, 2 and so on,
        // equal to their library index until something reorders the array.
        auto r = std::make_unique<CSongRecord>();
        r->SetSongId(std::int32_t(songs.GetSize()));
        r->SetDirectory(dir);
        r->SetFileName(file);
        r->SetArtist(artist);
        r->SetBpm(bpm);
        return songs.Add(std::move(r));
    }
    QStringList names() const
    {
        // The names are read through the model's own index and data calls, so this lists the rows
        // the filter lets through, in view order, and not the whole array.
        QStringList out;
        for (qsizetype r = 0; r < model.rowCount(); ++r)
            out << model.data(model.index(int(r), kSongColumn)).toString();
        return out;
    }
};

} // namespace

TEST_F(ListFixture, RowsShowTheActiveArray)
{
    CSongRecord* a = add(QStringLiteral("/music/"), QStringLiteral("a.mp3"), QStringLiteral("Abba"), 128);
    a->SetAlbum(QStringLiteral("Gold"));
    a->SetGenre(QStringLiteral("Pop"));
    model.ApplyDirectoryFilter(QStringLiteral("ALL SONGS"));

    EXPECT_EQ(model.columnCount(), 5);
    const QStringList headers { "Song", "Album", "Genre", "Artist", "BPM" };
    const QStringList cells { "a.mp3", "Gold", "Pop", "Abba", "128" };
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), headers[c]);
        EXPECT_EQ(model.data(model.index(0, c)).toString(), cells[c]);
        // The first column is the wide one at 200; the other four share the width of 80.
        EXPECT_EQ(SongListModel::ColumnWidth(c), c == 0 ? 200 : 80);
    }
    EXPECT_EQ(model.RecordAt(0), a);
    // With one song, row 1 is the first past the end and gives null. CellText takes the row before
    // the column, so the next line asks for row 5 and gets an empty text.
    EXPECT_EQ(model.RecordAt(1), nullptr);
    EXPECT_EQ(model.CellText(5, 0), QString());
}

TEST_F(ListFixture, DirectoryFilterShowsExactlyThatDirectoryInLibraryOrder)
{
    // The directories differ only in letter case, or one lies inside the other, so a match that
    // ignored case or accepted a prefix would show too many rows.
    add(QStringLiteral("/music/"), QStringLiteral("1.mp3"));
    add(QStringLiteral("/Music/"), QStringLiteral("2.mp3"));
    add(QStringLiteral("/music/sub/"), QStringLiteral("3.mp3"));
    add(QStringLiteral("/music/"), QStringLiteral("4.mp3"));

    struct Case {
        QString entry;
        QStringList rows;
        bool allSongs;
    };
    const std::vector<Case> cases {
        { QStringLiteral("/music/"), { "1.mp3", "4.mp3" }, false },
        { QStringLiteral("/Music/"), { "2.mp3" }, false },
        { QStringLiteral("/music/sub/"), { "3.mp3" }, false },
        { QStringLiteral("/gone/"), {}, false },
        { QStringLiteral("ALL SONGS"), { "1.mp3", "2.mp3", "3.mp3", "4.mp3" }, true },
        { QString(), { "1.mp3", "2.mp3", "3.mp3", "4.mp3" }, true }, // nothing selected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        int resets = 0;
        // The slot writes to a counter that lives for one pass of the loop, so the connection is
        // cut before the counter goes out of scope. Each filter change must reset the model
        // exactly once, even when no row is left.
        const auto connection = QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
        model.ApplyDirectoryFilter(c.entry);
        QObject::disconnect(connection);
        EXPECT_EQ(names(), c.rows);
        EXPECT_EQ(model.IsAllSongs(), c.allSongs);
        EXPECT_EQ(resets, 1);
    }
}

TEST_F(ListFixture, FindItemStartsAtTheStartRowAndAnswersRowZeroWhenNothingMatches)
{
    // The size is read before the song is added, so the files are named 0.mp3 to 5.mp3 and each
    // name begins with its row number.
    for (const char* artist : { "Zappa", "ABBA", "Abc", "Madonna", "abba", "Blur" })
        add(QStringLiteral("/m/"), QStringLiteral("%1.mp3").arg(songs.GetSize()), QString::fromLatin1(artist));
    model.ApplyDirectoryFilter(QStringLiteral("ALL SONGS"));
    model.SetFindColumn(kArtistColumn);

    struct Case {
        const char* typed;
        int start;
        int row;
    };
    // The search runs from the start row to the end and compares the beginning of the cell. "abb"
    // from row 2 passes over "Abc" and stops at row 4; "abba" from row 5 has only "Blur" left and
    // gives 0. Row 0 therefore means either a match there or none at all, and a caller cannot tell
    // which from the result. A start of -1 searches from the top, and a start past the end finds
    // nothing.
    const Case cases[] = {
        { "ab", 0, 1 },   // ignoring case
        { "AB", 2, 2 },   // at the start row
        { "abb", 2, 4 },  // after it
        { "abba", 5, 0 }, // no wrap-around: row 0
        { "q", 0, 0 },    // nothing begins with it
        { "m", -1, 3 },
        { "z", 99, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.FindItem(QString::fromLatin1(c.typed), c.start), c.row) << c.typed << " from " << c.start;

    // The same rows are now searched by another column, so the find column can change without
    // applying the filter again.
    model.SetFindColumn(kSongColumn); // the "Song" column holds "0.mp3".."5.mp3"
    EXPECT_EQ(model.FindItem(QStringLiteral("3"), 0), 3);
}

TEST(TypeAhead, LettersTypedQuicklyFormOneWord)
{
    // The times are in the same unit as the interval of 400. The second letter comes exactly 400
    // after the first and still joins it; the third comes 401 after the second and starts a new
    // word.
    TypeAheadBuffer buffer(400);
    EXPECT_EQ(buffer.Add(QStringLiteral("a"), 1000), QStringLiteral("a"));
    EXPECT_EQ(buffer.Add(QStringLiteral("b"), 1400), QStringLiteral("ab")); // at the interval
    EXPECT_EQ(buffer.Add(QStringLiteral("c"), 1801), QStringLiteral("c"));  // a pause starts anew
    EXPECT_EQ(buffer.Length(), 1);
}

TEST(TypeAhead, StartRowTable)
{
    struct Case {
        qsizetype length;
        int focused;
        int rows;
        int start;
    };
    // FindItem also tests its start row, which is why the word's length matters. A single letter
    // starts one row further on, so that typing it again moves to the next match, while a longer
    // word starts at the focused row, which may still match. With 10 rows, 9 + 1 is past the end
    // and becomes 0; with nothing focused, -1 + 1 is 0 already.
    const Case cases[] = {
        { 1, 3, 10, 4 },  // a new word: after the focused row
        { 2, 3, 10, 3 },  // a longer one: at it
        { 1, 9, 10, 0 },  // past the end: from the top
        { 1, -1, 10, 0 }, // nothing focused
        { 1, 0, 1, 0 },   // one row
    };
    for (const Case& c : cases)
        EXPECT_EQ(typeAheadStartRow(c.length, c.focused, c.rows), c.start)
            << c.length << " " << c.focused << " " << c.rows;
}

TEST(ColumnOrderButtons, PutTheirColumnFirstAndSearchIt)
{
    struct Case {
        int id;
        std::array<int, 5> order;
        int find;
    };
    // The order lists model columns from left to right. Button 1022 gives 2, 0, 1, 3, 4: Genre
    // moves to the front and Song, Album, Artist and BPM keep their order behind it. The find
    // column is the one moved to the front, so typing searches what the user sees first.
    const Case cases[] = {
        { 1024, { 0, 1, 2, 3, 4 }, 0 }, { 1023, { 1, 0, 2, 3, 4 }, 1 }, { 1022, { 2, 0, 1, 3, 4 }, 2 },
        { 1021, { 3, 0, 1, 2, 4 }, 3 }, { 1019, { 4, 0, 1, 2, 3 }, 4 },
    };
    for (const Case& c : cases) {
        const auto button = columnOrderButton(c.id);
        ASSERT_TRUE(button) << c.id;
        EXPECT_EQ(button->displayOrder, c.order) << c.id;
        EXPECT_EQ(button->findColumn, c.find) << c.id;
    }
    // 1020 lies between two valid identifiers, so a check of the range from 1019 to 1024 would not
    // be enough; it must give no button.
    EXPECT_FALSE(columnOrderButton(1020));
}

// Adds real files to the list, since leaving an edited song writes its tag to disk. The headphone
// player is replaced by two hooks: one answers whether it is playing, the other records each load.
struct SelectionFixture : ListFixture {
    TestHome home;
    std::vector<std::pair<QString, std::int32_t>> headphoneLoads;
    bool headphonePlaying = false;

    void SetUp() override
    {
        for (const char* name : { "one.mp3", "two.mp3" }) {
            // File and record both start with the artist "Old", so a later difference can only
            // come from a save.
            ASSERT_TRUE(writeSong(home.file(QString::fromLatin1(name)), TagBytes { "T", "Old", "", "", "", 255 }));
            add(home.dir() + QLatin1Char('/'), QString::fromLatin1(name), QStringLiteral("Old"));
        }
        model.ApplyDirectoryFilter(QStringLiteral("ALL SONGS"));
        model.SetHeadphoneHooks({ [this] { return headphonePlaying; },
                                  [this](const QString& text, std::int32_t id) { headphoneLoads.emplace_back(text, id); } });
    }
};

TEST_F(SelectionFixture, SelectingSavesPendingEditsThenShowsTheSongAndCuesIt)
{
    int loaded = 0;
    int changed = 0;
    QObject::connect(&model, &SongListModel::tagEditorLoaded, [&] { ++loaded; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    // Nothing is pending and the player is idle, so this selection only loads the editor and cues
    // the song.
    model.OnSelectionChanged(0);
    EXPECT_EQ(editor.m_nEditSongId, 0);
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(headphoneLoads.size(), 1u);
    EXPECT_EQ(headphoneLoads[0], std::make_pair(QStringLiteral("one.mp3"), 0));

    // An edit of song 0 is written to its file before song 1 is shown.
    editor.m_strArtist = QStringLiteral("New");
    editor.m_bEditChanged = true;
    // Set before the next selection, which must still save and show songs but leave the busy
    // player alone: the number of loads stays at 1.
    headphonePlaying = true;
    model.OnSelectionChanged(1);
    EXPECT_EQ(songs[0]->GetArtist(), QStringLiteral("New"));
    // The tag is the last 128 bytes of the file. The artist starts at offset 33, after the 3-byte
    // marker and the 30-byte title.
    EXPECT_EQ(readBytes(songs[0]->GetFullPath()).right(128).mid(33, 3), QByteArray("New"));
    EXPECT_EQ(changed, 1); // the rows show the new artist
    EXPECT_EQ(editor.m_nEditSongId, 1);
    EXPECT_EQ(editor.m_strArtist, QStringLiteral("Old"));
    EXPECT_EQ(headphoneLoads.size(), 1u); // the headphone player is busy
    EXPECT_TRUE(messages.shown.isEmpty());

    // No change pending: nothing is written.
    const QByteArray before = readBytes(songs[1]->GetFullPath());
    // The text differs from the record, but the change flag is left unset. The flag alone decides
    // about saving, so this text is dropped when the next song is shown.
    editor.m_strArtist = QStringLiteral("Unsaved");
    model.OnSelectionChanged(0);
    EXPECT_EQ(readBytes(songs[1]->GetFullPath()), before);
    EXPECT_EQ(songs[1]->GetArtist(), QStringLiteral("Old"));
}
