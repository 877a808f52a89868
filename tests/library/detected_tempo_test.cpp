// A detected tempo where the DJ gave none: its text, the list's cell and role, the sort,
// the find dialog; never in the song database.

#include "library/CSongArray.h"
#include "library/CTagEditor.h"
#include "library/SongDatabase.h"
#include "library/SongFind.h"
#include "library/SongListModel.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<CSongRecord> song(std::int32_t id, const QString& name, std::int32_t given, double detected)
{
    auto r = std::make_unique<CSongRecord>();
    r->SetSongId(id);
    r->SetDirectory(QStringLiteral("/music/"));
    r->SetFileName(name);
    r->SetBpm(given);
    r->SetDetectedBpm(detected);
    return r;
}

} // namespace

TEST(DetectedTempo, TheGivenBpmWinsAndTheTextSaysWhich)
{
    struct Case {
        std::int32_t given;
        double detected;
        double tempo;
        bool isDetected;
        const char* text;
    };
    const Case cases[] = {
        { 0, 0.0, 0.0, false, "0" },
        { 128, 0.0, 128.0, false, "128" },
        { 128, 127.4, 128.0, false, "128" },   // the DJ's BPM always wins
        { 0, 127.984, 127.984, true, "127.98" },
        { 0, 99.996, 99.996, true, "100.00" },
        { 0, 5.0, 5.0, true, "5.00" },
        { 0, 174.005, 174.005, true, "174.01" },
        { 0, -3.0, 0.0, false, "0" },          // nonsense is no tempo
        { 0, 5000.0, 0.0, false, "0" },
    };
    for (const Case& c : cases) {
        const auto s = song(0, QStringLiteral("a.mp3"), c.given, c.detected);
        EXPECT_DOUBLE_EQ(s->GetTempo(), c.tempo) << c.text;
        EXPECT_EQ(s->IsTempoDetected(), c.isDetected) << c.text;
        EXPECT_EQ(s->TempoText(), QString::fromLatin1(c.text));
        std::array<QChar, CSongRecord::kTempoTextMax> buffer;
        EXPECT_EQ(s->TempoText(buffer), QString::fromLatin1(c.text));
    }
    // Copies (the find dialog's) keep it.
    const auto original = song(3, QStringLiteral("b.mp3"), 0, 133.3);
    EXPECT_EQ(CSongRecord(*original).GetDetectedBpm(), 133.3);
    EXPECT_EQ(findResultCopy(*original)->TempoText(), QStringLiteral("133.30"));
}

TEST(DetectedTempo, TheLibraryListShowsSortsAndFindsIt)
{
    CSongArray songs;
    CTagEditor editor;
    ScriptedMessages messages;
    SongListModel model(songs, editor, messages);
    songs.Add(song(0, QStringLiteral("given.mp3"), 126, 0.0));
    songs.Add(song(1, QStringLiteral("detected.mp3"), 0, 125.5));
    songs.Add(song(2, QStringLiteral("none.mp3"), 0, 0.0));
    songs.Add(song(3, QStringLiteral("both.mp3"), 90, 180.0));
    model.ApplyDirectoryFilter(QStringLiteral("ALL SONGS"));

    auto cell = [&](int row) { return model.data(model.index(row, kBpmColumn)).toString(); };
    auto detected = [&](int row, int column = kBpmColumn) {
        return model.data(model.index(row, column), SongListModel::TempoDetectedRole).toBool();
    };
    EXPECT_EQ(cell(0), QStringLiteral("126"));
    EXPECT_EQ(cell(1), QStringLiteral("125.50"));
    EXPECT_FALSE(detected(0));
    EXPECT_TRUE(detected(1));
    EXPECT_FALSE(detected(1, kSongColumn)); // the role is the tempo cell's
    EXPECT_FALSE(detected(3));

    // Sorted by the tempo in force, given and detected alike.
    model.SortLibrary(kBpmColumn);
    QStringList order;
    for (int r = 0; r < model.rowCount(); ++r)
        order << model.CellText(r, kSongColumn);
    EXPECT_EQ(order, (QStringList { "none.mp3", "both.mp3", "detected.mp3", "given.mp3" }));

    // Typing in the BPM column, and the find dialog's BPM search.
    model.SetFindColumn(kBpmColumn);
    EXPECT_EQ(model.CellText(model.FindItem(QStringLiteral("125"), 0), kSongColumn), QStringLiteral("detected.mp3"));
    const auto found = findSongs(songs, QStringLiteral("125.5"), FindType::Bpm, FindMode::Beginning);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetFileName(), QStringLiteral("detected.mp3"));
    EXPECT_EQ(findCellText(*found[0], kFindBpmColumn), QStringLiteral("125.50"));
}

TEST(DetectedTempo, TheSongDatabaseNeverHoldsIt)
{
    CSongArray plain, analysed;
    plain.Add(song(0, QStringLiteral("a.mp3"), 0, 0.0));
    plain.Add(song(1, QStringLiteral("b.mp3"), 120, 0.0));
    analysed.Add(song(0, QStringLiteral("a.mp3"), 0, 128.0));
    analysed.Add(song(1, QStringLiteral("b.mp3"), 120, 121.0));
    EXPECT_EQ(encodeSongDatabase(analysed), encodeSongDatabase(plain));

    // And the tag editor shows, and so writes, only the BPM the DJ gave.
    CTagEditor editor;
    editor.LoadTagEditor(*analysed[0]);
    EXPECT_EQ(editor.m_strBpm, QStringLiteral("0"));
}
