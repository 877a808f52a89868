// Beat-matched mixes: the arithmetic, and the lock holding a simulated incoming deck on
// the outgoing deck's beats through a whole mix on virtual time.

#include "RecordingHost.h"

#include "library/CSongRecord.h"
#include "mixing/BeatMatch.h"
#include "mixing/CrossfadeModel.h"
#include "mixing/MixArithmetic.h"
#include "mixing/MixController.h"
#include "platform/VirtualClock.h"
#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const SongBeat k120 { 120.0, 0.0 }; // a beat every 0.5 s from the first sample

// A song's place in its 4/4 bar (0..4) at song time s.
double barPhase(const SongBeat& song, double seconds)
{
    const double beats = (seconds - *song.firstBeat) * song.bpm / 60.0;
    return beats - 4.0 * std::floor(beats / 4.0);
}

} // namespace

TEST(BeatMatch, TheIncomingSongStartsAtTheOutgoingSongsPlaceInTheBarNearItsCue)
{
    struct Case {
        const char* what;
        SongBeat in;
        double outAt;   // s of the outgoing 120 BPM song
        double planned; // s: the incoming song's cue
        double start;   // s
    };
    const Case cases[] = {
        { "on the bar line", k120, 20.0, 10.0, 10.0 },
        { "one beat into the bar: a beat later", k120, 20.5, 10.0, 10.5 },
        { "half a beat before the bar: just before the cue", k120, 21.75, 10.0, 9.75 },
        { "half a bar either way: the earlier", k120, 21.0, 10.0, 9.0 },
        { "before the song's first sample: a bar later", k120, 21.5, 0.0, 1.5 },
        { "another tempo and grid", { 124.0, 0.3 }, 20.5, 0.3, 0.3 + 60.0 / 124.0 },
    };
    for (const Case& c : cases) {
        const double start = alignedStart(k120, c.outAt, c.in, c.planned);
        EXPECT_NEAR(start, c.start, 1e-9) << c.what;
        EXPECT_NEAR(barPhase(c.in, start), barPhase(k120, c.outAt), 1e-9) << c.what;
    }
}

TEST(BeatMatch, ErrorSpeedAndTheSongsTempo)
{
    // The error is against the nearest beat, whatever bar it is in.
    struct ErrorCase {
        double inAt;
        double beats;
    };
    for (const ErrorCase& c : { ErrorCase { 10.05, 0.1 }, ErrorCase { 10.30, -0.4 }, ErrorCase { 9.875, -0.25 },
                                ErrorCase { 12.0, 0.0 }, ErrorCase { 3.0, 0.0 } })
        EXPECT_NEAR(beatError(k120, 10.0, k120, c.inAt), c.beats, 1e-9) << c.inAt;

    EXPECT_DOUBLE_EQ(*matchedSpeed({ 124.0, {} }, 1.0, { 128.0, {} }), 124.0 / 128.0);
    // An outgoing song played faster is followed at its speed.
    EXPECT_DOUBLE_EQ(*matchedSpeed({ 124.0, {} }, 1.02, { 128.0, {} }), 124.0 * 1.02 / 128.0);
    EXPECT_FALSE(matchedSpeed({ 90.0, {} }, 1.0, { 128.0, {} })) << "30 % apart";
    EXPECT_FALSE(matchedSpeed({ 0.0, {} }, 1.0, { 128.0, {} }));
    EXPECT_FALSE(matchedSpeed({ 128.0, {} }, 1.0, { 0.0, {} }));

    // Nudges close the error, within 2 %.
    EXPECT_DOUBLE_EQ(nudgeFactor(0.005), 0.99);
    EXPECT_DOUBLE_EQ(nudgeFactor(-0.005), 1.01);
    EXPECT_DOUBLE_EQ(nudgeFactor(0.5), 0.98);
    EXPECT_DOUBLE_EQ(nudgeFactor(0.005, 0.004), 0.986) << "with a trim";
    EXPECT_DOUBLE_EQ(nudgeFactor(0.0, -0.5), 1.02);
    EXPECT_DOUBLE_EQ(nextTrim(0.001, 0.01, 0.05), 0.0015);
    EXPECT_DOUBLE_EQ(nextTrim(0.0199, 1.0, 0.05), 0.02);

    CSongRecord given;
    given.SetBpm(128);
    CSongRecord detected;
    detected.SetDetectedBpm(127.5);
    AnalysisResult analysed;
    analysed.bpm = 126.3;
    analysed.firstBeat = 0.41;
    AnalysisResult beatless;
    beatless.end = 10.0;
    EXPECT_EQ(songBeatOf(analysed, &given), (SongBeat { 126.3, 0.41 })) << "the grid's own tempo";
    EXPECT_EQ(songBeatOf(beatless, &given), (SongBeat { 128.0, {} })) << "no grid: the library's tempo";
    EXPECT_EQ(songBeatOf(std::nullopt, &detected), (SongBeat { 127.5, {} }));
    EXPECT_EQ(songBeatOf(analysed, nullptr), (SongBeat { 126.3, 0.41 })) << "a song without a record";
    EXPECT_EQ(songBeatOf(std::nullopt, nullptr), SongBeat {});
}

namespace {

// A whole automatic mix of the longest length (142 steps of 133 ms) from a 124 BPM song
// on deck A, 100 s in, into a 128 BPM song on deck B, whose positions move with the clock.
struct BeatMix {
    explicit BeatMix(SongBeat out = { 124.0, 0.37 }, SongBeat in = { 128.0, 0.21 }, double speedFactor = 1.0)
    {
        host.clock = &clock;
        host.deck(Deck::A).beat = out;
        host.deck(Deck::A).position = 100.0;
        host.nextBeat = in;
        host.nextStart = 5.0;
        host.onLoad = [this, speedFactor] { host.deck(Deck::B).speedFactor = speedFactor; };
        mix.SetMixLength(20);
    }

    // Runs the mix to its end.  Returns the distance between the two decks' beats, in
    // ms, at every 50 ms while both play.
    QList<double> run()
    {
        QList<double> errors;
        EXPECT_TRUE(mix.StartMix());
        while (mix.IsMixing()) {
            clock.advance(beatmatch::kLockPeriodMs);
            const SongBeat& a = host.deck(Deck::A).beat;
            const SongBeat& b = host.deck(Deck::B).beat;
            if (!mix.IncomingStarted() || !host.deck(Deck::A).playing || !a.hasGrid() || !b.hasGrid())
                continue;
            const double beatsA = (host.positionNow(Deck::A) - *a.firstBeat) * a.bpm / 60.0;
            const double beatsB = (host.positionNow(Deck::B) - *b.firstBeat) * b.bpm / 60.0;
            // Bars together: the beat counts differ by whole bars.
            const double apart = beatsB - beatsA;
            errors.append((apart - 4.0 * std::round(apart / 4.0)) * 60000.0 / a.bpm);
        }
        return errors;
    }

    double largest(const QList<double>& errors, int from = 0)
    {
        double most = 0.0;
        for (int i = from; i < errors.size(); ++i)
            most = std::max(most, std::abs(errors[i]));
        return most;
    }

    TestHome home;
    SettingsStore store { home.paths().settingsFile() };
    AppSettings settings; // BeatMatch and PitchMatch on
    CrossfadeModel panel { store };
    VirtualClock clock;
    RecordingHost host;
    MixController mix { panel, clock, host, settings };
};

} // namespace

TEST(BeatMix, TheIncomingSongIsHeldOnTheBarsThroughTheWholeMix)
{
    struct Case {
        const char* what;
        double speedFactor; // how the incoming deck's real speed differs from the one set
    };
    const Case cases[] = {
        { "played at the speed set", 1.0 },
        // Set once and left, these would be 50 to 90 ms apart by the end of the mix.
        { "played 0.3 % fast", 1.003 },
        { "played 0.5 % slow", 0.995 },
    };
    for (const Case& c : cases) {
        BeatMix m({ 124.0, 0.37 }, { 128.0, 0.21 }, c.speedFactor);
        const QList<double> errors = m.run();
        // Preset 3 brings the next song in at once and fades the current one out near
        // the end: most of the 18.9 s is overlap.
        ASSERT_GT(errors.size(), 250) << c.what;
        EXPECT_LT(m.largest(errors), 2.0) << c.what;
        // Moved once, onto the outgoing song's bar, within two beats of its cue.
        ASSERT_EQ(m.host.seeks.size(), 1) << c.what;
        EXPECT_NEAR(m.host.seeks[0], 5.0, 2 * 60.0 / 128.0) << c.what;
        // After the mix it glides back to its own rate, 0.1 % every 100 ms.
        const QList<int>& hz = m.host.deck(Deck::B).frequencies;
        const int atEnd = hz.last();
        EXPECT_NEAR(atEnd / 44100.0 * c.speedFactor, 124.0 / 128.0, 0.001) << c.what;
        m.clock.advance(100);
        EXPECT_NEAR(m.host.deck(Deck::B).frequency - atEnd, 44, 4) << c.what;
        m.clock.advance(4000);
        EXPECT_EQ(m.host.deck(Deck::B).frequency, 44100) << c.what;
        EXPECT_EQ(m.clock.activeTimers(), 0) << c.what;
    }
}

TEST(BeatMix, AnOutgoingSongPlayedFasterIsFollowedAtItsSpeed)
{
    BeatMix m;
    m.host.deck(Deck::A).frequency = 45000; // the pitch slider, about +2 %
    const QList<double> errors = m.run();
    EXPECT_LT(m.largest(errors), 2.0);
    EXPECT_NEAR(m.host.deck(Deck::B).frequencies.last(), 44100 * 124.0 / 128.0 * 45000.0 / 44100.0, 20);
}

TEST(BeatMix, WithoutAGridOnlyTheTempoIsMatched)
{
    struct Case {
        const char* what;
        SongBeat out, in;
        int matchedHz; // 0: not matched
    };
    const Case cases[] = {
        { "incoming song without a grid", { 124.0, 0.37 }, { 128.0, {} }, 42722 },
        { "outgoing song without a grid", { 124.0, {} }, { 128.0, 0.21 }, 42722 },
        { "tempos 30 % apart", { 90.0, 0.1 }, { 128.0, 0.21 }, 0 },
        { "incoming song without a tempo", { 124.0, 0.37 }, {}, 0 },
    };
    for (const Case& c : cases) {
        BeatMix m(c.out, c.in);
        m.run();
        EXPECT_TRUE(m.host.seeks.isEmpty()) << c.what;
        const QList<int>& hz = m.host.deck(Deck::B).frequencies;
        if (!c.matchedHz) {
            EXPECT_TRUE(hz.isEmpty()) << c.what;
            continue;
        }
        // Set once when the song starts; nothing moves it until the glide back.
        ASSERT_FALSE(hz.isEmpty()) << c.what;
        EXPECT_EQ(hz.first(), c.matchedHz) << c.what;
        EXPECT_EQ(hz.size(), 1) << c.what;
    }
}

TEST(BeatMix, StopDuringTheMixStopsTheLockAndTheOptionsTurnItOff)
{
    BeatMix stopped;
    ASSERT_TRUE(stopped.mix.StartMix());
    stopped.clock.advance(2000);
    ASSERT_TRUE(stopped.mix.Lock().Holding());
    stopped.mix.CancelMix();
    EXPECT_FALSE(stopped.mix.Lock().Holding());
    EXPECT_EQ(stopped.clock.activeTimers(), 0);

    struct Case {
        const char* what;
        bool pitchMatch, beatMatch;
        int matchedHz;
    };
    // BeatMatch off: 0.4 % per BPM (124 into 128: 4 BPM, 1.6 % slower); PitchMatch off:
    // nothing at all.
    for (const Case& c : { Case { "BeatMatch off", true, false, 43394 }, Case { "PitchMatch off", false, true, 0 } }) {
        BeatMix m;
        m.host.tempo = { 124, 128 };
        m.settings.PitchMatch = c.pitchMatch;
        m.settings.BeatMatch = c.beatMatch;
        m.run();
        EXPECT_TRUE(m.host.seeks.isEmpty()) << c.what;
        const QList<int>& hz = m.host.deck(Deck::B).frequencies;
        if (c.matchedHz)
            EXPECT_EQ(hz.value(0), c.matchedHz) << c.what;
        else
            EXPECT_TRUE(hz.isEmpty()) << c.what;
    }
}
