// Beat-matched automatic mixes, heard on the rendered output.  Two kick-drum songs at
// 124 and 128 BPM, each on its own side (the first on the left, the second on the
// right) and at its own pitch, so that every kick of each deck can be timed in the mix.
// Each bar's first kick is louder, so that bars can be told apart too.

#include "PlayerRig.h"

#include "app/player/MixRenderer.h"
#include "audio/SoundBuffer.h"
#include "library/AnalysisPipeline.h"
#include "playlists/PlayListFile.h"
#include "support/DrumSong.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct KickSong {
    double bpm;
    int side;  // 0 left, 1 right; the other side is silent
    double hz; // the kick's pitch
    double music; // s of kicks after 0.5 s of silence
};

// Every kick starts at full height (a cosine), so its onset is one sample whatever its
// level; it dies away within 120 ms, leaving more than 300 ms of silence to the next.
QString makeKickSong(const KickSong& k, const QString& dir, const QString& name)
{
    const int rate = 44100;
    const double head = 0.5;
    std::vector<float> samples(size_t(std::lround((head + k.music + 0.5) * rate)) * 2, 0.0f);
    const double beat = 60.0 / k.bpm;
    for (int n = 0; n * beat < k.music; ++n) {
        const long at = std::lround((head + n * beat) * rate);
        const double height = n % 4 == 0 ? 0.9 : 0.45;
        for (long i = 0; i < rate * 12 / 100; ++i) {
            const double t = double(i) / rate;
            samples[size_t(at + i) * 2 + size_t(k.side)] = float(height * std::exp(-t / 0.03) * std::cos(2 * kPi * k.hz * t));
        }
    }
    const QString wav = dir + QLatin1Char('/') + name + QStringLiteral(".wav");
    const QString mp3 = dir + QLatin1Char('/') + name + QStringLiteral(".mp3");
    // Plain stereo: joint stereo would leak one side's kicks into the other.
    const bool ok = writeWav16(wav, samples, rate, 2) && encodeMp3(wav, mp3, { "-b", "192", "-m", "s" });
    QFile::remove(wav);
    return ok ? mp3 : QString();
}

struct Onset {
    double at;   // s
    double peak; // sample units
};

// The kicks on one side: where the signal first reaches 30 % of the kick's height,
// after at least 200 ms below the noise floor (-44 dBFS).
std::vector<Onset> kicksOn(const WavData& wav, int side)
{
    constexpr int kFloor = 200;
    const int quiet = wav.rate / 5;
    std::vector<Onset> kicks;
    int lastLoud = -quiet;
    for (int i = 0; i < wav.frames(); ++i) {
        if (std::abs(int(wav.at(i, side))) <= kFloor)
            continue;
        if (i - lastLoud >= quiet) {
            const int height = peak(wav, side, i, wav.rate / 25);
            int at = i;
            while (std::abs(int(wav.at(at, side))) * 10 < height * 3)
                ++at;
            kicks.push_back({ double(at) / wav.rate, double(height) });
        }
        lastLoud = i;
    }
    return kicks;
}

// Whether each kick is a bar's first (1: louder than the two kicks either side of it)
// or not (0); -1 where the volume is moving (a fade), which would hide the difference.
std::vector<int> downbeats(const std::vector<Onset>& kicks)
{
    std::vector<int> first(kicks.size(), -1);
    for (size_t i = 2; i + 2 < kicks.size(); ++i) {
        double low = kicks[i - 2].peak;
        double high = low;
        for (size_t j : { i - 2, i - 1, i + 1, i + 2 }) {
            low = std::min(low, kicks[j].peak);
            high = std::max(high, kicks[j].peak);
        }
        if (high > 1.25 * low)
            continue;
        first[i] = kicks[i].peak > 1.5 * high ? 1 : 0;
    }
    return first;
}

// The kicks of the left side that have one on the right within half a beat: how far
// apart they are (ms, the right one later when positive), and whether bars agree.
struct Pairs {
    QList<double> apartMs;
    double from = 0.0, to = 0.0; // s: the first and the last pair
    int barsTogether = 0, barsApart = 0; // bars' first kicks on both sides, or on one only

    double largest() const
    {
        double most = 0.0;
        for (double a : apartMs)
            most = std::max(most, std::abs(a));
        return most;
    }
};

Pairs pairKicks(const WavData& wav, double beat)
{
    const std::vector<Onset> left = kicksOn(wav, 0);
    const std::vector<Onset> right = kicksOn(wav, 1);
    const std::vector<int> leftBars = downbeats(left);
    const std::vector<int> rightBars = downbeats(right);
    Pairs pairs;
    size_t r = 0;
    for (size_t l = 0; l < left.size(); ++l) {
        while (r < right.size() && right[r].at < left[l].at - beat / 2)
            ++r;
        if (r == right.size() || right[r].at > left[l].at + beat / 2)
            continue;
        if (pairs.apartMs.isEmpty())
            pairs.from = left[l].at;
        pairs.to = left[l].at;
        pairs.apartMs << (right[r].at - left[l].at) * 1000.0;
        if (leftBars[l] >= 0 && rightBars[r] >= 0 && (leftBars[l] || rightBars[r]))
            (leftBars[l] == rightBars[r] ? pairs.barsTogether : pairs.barsApart)++;
    }
    return pairs;
}

void storeOption(const AppPaths& paths, const QString& name, std::uint32_t value)
{
    SettingsStore store(paths.settingsFile());
    CRegistrySettings reg(store);
    reg.OpenOrCreate(SettingsKeys::ConfigurationOptions);
    reg.WriteDword(name, value);
}

struct Songs {
    QTemporaryDir dir;
    // 124 BPM on the left, long enough for the longest mix; 128 BPM on the right.
    QString slow = makeKickSong({ 124.0, 0, 90.0, 50.0 }, dir.path(), QStringLiteral("slow"));
    QString fast = makeKickSong({ 128.0, 1, 150.0, 30.0 }, dir.path(), QStringLiteral("fast"));
    bool ok() const { return !slow.isEmpty() && !fast.isEmpty(); }
};

const Songs& songs()
{
    static const Songs s;
    return s;
}

QString writePlayList(const QString& dir, const QStringList& paths)
{
    const QString file = dir + QStringLiteral("/set.doc");
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(formatPlayListFile(paths));
    return file;
}

} // namespace

namespace {

// The slow song mixed into the fast one by --render-mix, with the longest mix: 18.9 s,
// started 22 s before the first song's audible end.  The songs are not in the library,
// so pitch matching without BeatMatch has no tempo to go by.
WavData renderSet(bool beatMatch)
{
    TestHome home;
    storeOption(home.paths(), QStringLiteral("StartMixTime"), 22);
    storeOption(home.paths(), QStringLiteral("BeatMatch"), beatMatch ? 1 : 0);
    QTemporaryDir outDir;
    const QString out = outDir.filePath(QStringLiteral("mix.wav"));
    const QString list = writePlayList(outDir.path(), { songs().slow, songs().fast });
    std::FILE* err = std::tmpfile();
    const int code = renderMix(RenderOptions { list, out, {}, false, {} }, home.paths(), err);
    std::fclose(err);
    WavData wav;
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(readWav(out, wav));
    return wav;
}

} // namespace

TEST(BeatMatchedMix, TheKicksOfBothDecksCoincideThroughTheWholeOverlap)
{
    ASSERT_TRUE(songs().ok());
    const Pairs pairs = pairKicks(renderSet(true), 60.0 / 124.0);
    // The kicks are together from soon after the second song comes in until the first
    // has faded out: most of the mix.
    EXPECT_GT(pairs.to - pairs.from, 14.0);
    EXPECT_GT(pairs.apartMs.size(), 28);
    EXPECT_LE(pairs.largest(), 10.0) << pairs.apartMs.size() << " kicks together";
    // And on the same beat of the bar.
    EXPECT_GT(pairs.barsTogether, 3);
    EXPECT_EQ(pairs.barsApart, 0);

    // Without BeatMatch the second song keeps its own tempo: its kicks drift across the
    // first song's, a beat in 15 s.
    const Pairs off = pairKicks(renderSet(false), 60.0 / 124.0);
    EXPECT_GT(off.largest(), 100.0);
}

TEST(BeatMatchedMix, WithoutAGridOnlyTheTempoIsMatched)
{
    ASSERT_TRUE(songs().ok());
    // Library songs with the BPM the DJ gave them and no analysis: tempos, no grids.
    struct Case {
        const char* what;
        bool beatMatch;
        int mixHz;      // the incoming deck's rate during the mix
        double kickGap; // s between its kicks, as heard
    };
    const Case cases[] = {
        { "exactly the first song's tempo", true, 42722, 60.0 / 124.0 },
        { "BeatMatch off: 0.4 % per BPM", false, 43394, 60.0 / (128.0 * 43394.0 / 44100.0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRig rig;
        rig.settings.RandomListFill = false;
        rig.settings.BeatMatch = c.beatMatch;
        rig.player->OnMixLengthSlider(20);
        int id = 0;
        for (const auto& [path, bpm] : { std::pair { songs().slow, 124 }, std::pair { songs().fast, 128 } }) {
            auto record = std::make_unique<CSongRecord>();
            record->SetDirectory(QFileInfo(path).absolutePath() + QLatin1Char('/'));
            record->SetFileName(QFileInfo(path).fileName());
            record->SetSongId(id++);
            record->SetBpm(bpm);
            rig.append(rig.songs.Add(std::move(record)));
        }
        rig.player->PressPlay();
        ASSERT_TRUE(rig.clock.advanceUntil([&] { return rig.player->Mix().IncomingStarted(); }, 60000, 50));
        const CStreamBuffer* incoming = rig.player->DeckChannel(Deck::B).Buffer();
        ASSERT_TRUE(incoming);
        EXPECT_EQ(incoming->Frequency(), std::uint32_t(c.mixHz));
        rig.clock.advance(10000);
        EXPECT_EQ(incoming->Frequency(), std::uint32_t(c.mixHz)) << "held, not nudged";
        ASSERT_TRUE(rig.clock.advanceUntil([&] { return !rig.player->m_bPlayerOn; }, 60000, 50));

        // The second song's kicks in the middle of the mix, where it plays at full volume.
        const WavData wav = rig.mainOutput();
        std::vector<double> gaps;
        const std::vector<Onset> kicks = kicksOn(wav, 1);
        for (size_t i = 1; i < kicks.size(); ++i)
            if (kicks[i - 1].at > 33.0 && kicks[i].at < 45.0)
                gaps.push_back(kicks[i].at - kicks[i - 1].at);
        ASSERT_GT(gaps.size(), 10u);
        std::sort(gaps.begin(), gaps.end());
        EXPECT_NEAR(gaps[gaps.size() / 2], c.kickGap, 0.0005);
    }
}
