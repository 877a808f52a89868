// The main player with the songs' analysis: where songs start, which are skipped as
// silence, and that with the options off nothing changes, sample for sample.

#include "PlayerRig.h"

#include "audio/SongDecoder.h"
#include "library/AnalysisPipeline.h"
#include "support/DrumSong.h"
#include "support/SongFiles.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// Generated songs, each 2 s of silence, 8 s of drums and 4 s of silence; one all silence.
struct Songs {
    QTemporaryDir dir;
    QString loud, quiet, flac, silence;

    Songs()
    {
        DrumSong drums;
        drums.head = 2.0;
        drums.music = 8.0;
        drums.tail = 4.0;
        drums.gainDb = -3.0;
        loud = makeDrumSongMp3(drums, dir.path(), QStringLiteral("loud"));
        drums.gainDb = -15.0;
        drums.bpm = 128.0;
        quiet = makeDrumSongMp3(drums, dir.path(), QStringLiteral("quiet"));
        drums.gainDb = -9.0;
        const std::vector<float> samples = renderDrumSong(drums);
        SongFileSpec spec;
        spec.format = SongFormat::Flac;
        spec.frames = std::int64_t(samples.size() / 2);
        flac = dir.filePath(QStringLiteral("middle.flac"));
        if (!writeSongFile(flac, spec, [&](std::int64_t i, int c) { return samples[size_t(i * 2 + c)]; }))
            flac.clear();
        DrumSong nothing;
        nothing.music = 0.0;
        nothing.tail = 12.0;
        silence = makeDrumSongMp3(nothing, dir.path(), QStringLiteral("silence"));
    }
    bool ok() const { return !loud.isEmpty() && !quiet.isEmpty() && !flac.isEmpty() && !silence.isEmpty(); }
};

const Songs& songs()
{
    static const Songs s;
    return s;
}

// The analysis as the window has it once every song is analysed.
void analyseEverySong(PlayerRig& rig)
{
    auto known = std::make_shared<QHash<QString, std::optional<AnalysisResult>>>();
    rig.player->SetAnalysisLookup([known](const QString& path) {
        if (!known->contains(path))
            known->insert(path, analyzeSongFile(path, TempoRange {}).result);
        return known->value(path);
    });
}

void queue(PlayerRig& rig, const QStringList& paths)
{
    rig.settings.RandomListFill = false;
    for (const QString& path : paths) {
        PlayListEntry entry;
        entry.text = path;
        rig.list.InsertEntry(rig.list.GetCount(), entry);
    }
}

bool playToTheEnd(PlayerRig& rig)
{
    rig.player->PressPlay();
    return rig.clock.advanceUntil([&] { return !rig.player->m_bPlayerOn && !rig.player->IsMixing(); }, 120000, 50);
}

} // namespace

TEST(MainPlayerAnalysis, WithTheOptionsOffASetPlaysSampleForSampleAsWithoutAnalysis)
{
    ASSERT_TRUE(songs().ok());
    const QStringList set { songs().loud, songs().flac, songs().silence, songs().quiet };
    // Beat matching too uses the analysis (its tempo and grid): off with the others.
    const auto render = [&set](bool analysed, bool skipSilence, bool levelLoudness, bool beatMatch = false) {
        PlayerRig rig;
        rig.settings.SkipSilence = skipSilence;
        rig.settings.LevelLoudness = levelLoudness;
        rig.settings.BeatMatch = beatMatch;
        if (analysed)
            analyseEverySong(rig);
        queue(rig, set);
        EXPECT_TRUE(playToTheEnd(rig));
        return rig.mainOutput();
    };
    const WavData without = render(false, true, true, true);
    const WavData off = render(true, false, false);
    ASSERT_GT(without.frames(), 30 * 44100);
    EXPECT_EQ(off.rate, without.rate);
    EXPECT_TRUE(off.samples == without.samples) << off.frames() << " frames against " << without.frames();
    // Each option on its own changes what is heard: the set has something to skip and
    // something to level.
    for (const auto& [skip, level] : { std::pair { true, false }, std::pair { false, true } }) {
        const WavData on = render(true, skip, level);
        EXPECT_FALSE(on.samples == without.samples) << skip << level;
        if (skip)
            EXPECT_LT(on.frames(), without.frames() - 10 * 44100);
        else
            EXPECT_EQ(on.frames(), without.frames());
    }
    // Beat matching alone: the 128 BPM song comes in at the 120 BPM song's tempo.
    EXPECT_FALSE(render(true, false, false, true).samples == without.samples);
}

TEST(MainPlayerAnalysis, ASongStartsAtItsCuePointElseAtItsAudibleStart)
{
    ASSERT_TRUE(songs().ok());
    struct Case {
        const char* what;
        bool skipSilence;
        std::int32_t cueMs;
        std::uint32_t expectedMs;
    };
    const Case cases[] = {
        { "the audible start", true, 0, 2000 },
        { "a cue point wins", true, 3500, 3500 },
        { "a cue point in the silent head wins too", true, 500, 500 },
        { "skipping off: the file's start", false, 0, 0 },
        { "skipping off: the cue point", false, 3500, 3500 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRig rig;
        rig.settings.SkipSilence = c.skipSilence;
        rig.settings.RandomListFill = false;
        analyseEverySong(rig);
        auto record = std::make_unique<CSongRecord>();
        record->SetDirectory(songs().dir.path() + QLatin1Char('/'));
        record->SetFileName(QStringLiteral("middle.flac"));
        record->SetSongId(0);
        record->SetStartPosition(c.cueMs);
        rig.append(rig.songs.Add(std::move(record)));
        rig.player->PressPlay();
        const CPlayerChannel& deck = rig.player->CurrentChannel();
        ASSERT_TRUE(deck.Decoder());
        EXPECT_EQ(deck.Decoder()->BytesToMs(deck.Played()), c.expectedMs);
    }
}

TEST(MainPlayerAnalysis, ASongOfSilenceIsSkippedLikeAnUnplayableEntry)
{
    ASSERT_TRUE(songs().ok());
    const Songs& s = songs();
    struct Case {
        const char* what;
        bool skipSilence;
        QStringList set;
        QStringList heard;
    };
    const Case cases[] = {
        { "first, when Play is pressed", true, { s.silence, s.loud }, { s.loud } },
        { "between two songs", true, { s.loud, s.silence, s.quiet }, { s.loud, s.quiet } },
        { "last", true, { s.loud, s.silence }, { s.loud } },
        { "skipping off: it plays", false, { s.loud, s.silence, s.quiet }, { s.loud, s.silence, s.quiet } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRig rig;
        rig.settings.SkipSilence = c.skipSilence;
        analyseEverySong(rig);
        queue(rig, c.set);
        ASSERT_TRUE(playToTheEnd(rig));
        EXPECT_EQ(rig.view.started, c.heard);
        EXPECT_TRUE(rig.messages.shown.isEmpty());
        EXPECT_TRUE(rig.list.IsEmpty());
    }
}
