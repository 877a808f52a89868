// The set goes on while playable songs remain: songs of every length against every
// StartMixTime, bad entries at the front and in the middle of a set, and Stop at every
// stage of a mix.  Each song is a tone of its own; what the main card played is read
// back and each tone must be heard, in the order of the play list.

#include "PlayerRig.h"

#include "audio/SoundBuffer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Song {
    const char* fixture;
    double hz; // its tone on the left channel
    int seconds;
};

const Song k1s { "tone550_1s_stereo_44k", 550, 1 };
const Song k3s { "tone440_stereo_44k", 440, 3 };
const Song k5s { "tone660_5s_stereo_44k", 660, 5 };
const Song k20s { "tone770_20s_stereo_44k", 770, 20 };
const Song k20sB { "tone880_20s_stereo_44k", 880, 20 };
const Song k60s { "tone_60s_stereo_44k_vbr", 330, 60 };

// A tone at full volume is about 13000 (the 60 s song) to 16000; a song faded in or out
// along the curves passes through this level too.
constexpr double kHeard = 8000.0;

QString songName(int i)
{
    return QStringLiteral("song%1.mp3").arg(i);
}

// Seconds into the output at which each song's tone is first heard; -1 when never.
std::vector<double> firstHeard(const WavData& wav, const std::vector<Song>& songs)
{
    std::vector<double> at;
    for (const Song& song : songs)
        at.push_back(firstHeard(wav, 0, song.hz, kHeard));
    return at;
}

std::string describe(const std::vector<double>& times)
{
    std::string text;
    for (double t : times)
        text += std::to_string(t) + " ";
    return text;
}

// Every song heard, each after the one before it.
void expectHeardInOrder(const WavData& wav, const std::vector<Song>& songs)
{
    const std::vector<double> at = firstHeard(wav, songs);
    for (std::size_t i = 0; i < songs.size(); ++i) {
        EXPECT_GE(at[i], 0.0) << "song " << i << " (" << songs[i].fixture << ") never heard; " << describe(at);
        if (i > 0)
            EXPECT_GT(at[i], at[i - 1]) << "song " << i << " heard before song " << i - 1 << "; " << describe(at);
    }
}

int totalSeconds(const std::vector<Song>& songs)
{
    int total = 0;
    for (const Song& s : songs)
        total += s.seconds;
    return total;
}

// Queues the songs, presses Play and lets the player run until it stops by itself.
bool playSet(PlayerRig& rig, const std::vector<Song>& songs)
{
    rig.settings.RandomListFill = false;
    for (std::size_t i = 0; i < songs.size(); ++i)
        rig.append(rig.addSong(songs[i].fixture, songName(int(i))));
    rig.player->PressPlay();
    const std::int64_t limitMs = (totalSeconds(songs) + 10) * 1000;
    return rig.clock.advanceUntil([&] { return !rig.player->m_bPlayerOn && !rig.player->IsMixing(); }, limitMs, 50);
}

// The state a set leaves when its last song has played out.
void expectEndedLikeAnOrdinaryPlay(PlayerRig& rig)
{
    EXPECT_EQ(rig.view.statuses.last(), "Stopped");
    EXPECT_TRUE(rig.list.IsEmpty());
    EXPECT_FALSE(rig.player->DeckTimerRunning(Deck::A));
    EXPECT_FALSE(rig.player->DeckTimerRunning(Deck::B));
    EXPECT_TRUE(rig.player->m_bPauseLit); // the song end's latch
    EXPECT_FALSE(rig.player->m_bPlayLit);
    for (Deck deck : { Deck::A, Deck::B })
        if (const CStreamBuffer* buffer = rig.player->DeckChannel(deck).Buffer())
            EXPECT_FALSE(buffer->IsPlaying());
}

// Sets StartMixTime (1..22) and the step period of the mix-length slider that goes
// with it; 1 and 2 come only from stored settings (the slider's lowest is 3).
void setStartMixTime(PlayerRig& rig, int seconds)
{
    if (seconds >= 3) {
        rig.player->OnMixLengthSlider(seconds - 2);
    } else {
        rig.settings.StartMixTime = std::uint32_t(seconds);
        rig.player->Mix().SetMixStepForPosition(1);
    }
}

} // namespace

TEST(MainPlayerSet, EverySongOfEveryLengthIsHeardInOrder)
{
    struct Case {
        const char* what;
        int startMixTime;
        std::vector<Song> songs;
    };
    const Case cases[] = {
        { "1 s and 3 s songs after a long one, mix at its longest", 22, { k60s, k1s, k3s, k20s } },
        { "20 s songs, shorter than StartMixTime", 22, { k20s, k20sB, k5s } },
        { "a 5 s song between 20 s songs, default mix", 6, { k20s, k5s, k20sB } },
        { "short songs, shortest slider mix", 3, { k3s, k1s, k5s, k20s } },
        { "a stored StartMixTime of 1", 1, { k5s, k1s, k3s, k20s } },
        { "a 3 s song between long ones, mix of 12 s", 12, { k60s, k20s, k3s, k5s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRig rig;
        setStartMixTime(rig, c.startMixTime);
        ASSERT_TRUE(playSet(rig, c.songs)) << "the player never stopped";
        expectHeardInOrder(rig.mainOutput(), c.songs);
        expectEndedLikeAnOrdinaryPlay(rig);
        EXPECT_EQ(rig.view.started.size(), qsizetype(c.songs.size()));
        EXPECT_TRUE(rig.messages.shown.isEmpty());
    }
}

TEST(MainPlayerSet, EveryMixLengthPlaysTheWholeSet)
{
    const std::vector<Song> songs { k3s, k20s, k1s, k5s, k20sB };
    for (int startMixTime = 1; startMixTime <= 22; ++startMixTime) {
        SCOPED_TRACE("StartMixTime " + std::to_string(startMixTime));
        PlayerRig rig;
        setStartMixTime(rig, startMixTime);
        ASSERT_TRUE(playSet(rig, songs)) << "the player never stopped";
        expectHeardInOrder(rig.mainOutput(), songs);
        expectEndedLikeAnOrdinaryPlay(rig);
    }
}

TEST(MainPlayerSet, ASongSoughtPastItsMixPointIsFollowedDirectly)
{
    PlayerRig rig;
    rig.settings.RandomListFill = false;
    rig.append(rig.addSong(k60s.fixture, songName(0)));
    rig.append(rig.addSong(k20s.fixture, songName(1)));
    rig.player->PressPlay();
    rig.player->OnPositionTracking();
    rig.player->OnPositionReleased(57000); // 3 s left: past the 6 s mix point
    ASSERT_TRUE(rig.clock.advanceUntil([&] { return rig.view.started.size() == 2; }, 5000, 10));
    EXPECT_FALSE(rig.player->IsMixing());
    EXPECT_TRUE(rig.player->m_bPlayerOn);
    EXPECT_EQ(rig.player->CurrentDeck(), Deck::B);
    EXPECT_EQ(rig.player->DeckChannel(Deck::B).Buffer()->Volume(), 100);
    EXPECT_FALSE(rig.player->DeckChannel(Deck::A).Buffer()->IsPlaying());
    EXPECT_FALSE(rig.player->DeckTimerRunning(Deck::A));
    EXPECT_TRUE(rig.player->DeckTimerRunning(Deck::B));
    EXPECT_EQ(rig.view.statuses.last(), "Playing");
}

namespace {

// The user-interface thread held up (a long drop, a slow dialog): its timers skip their
// ticks while the decks' workers and the card go on.  Everything else is the real clock.
class HeldUpTimers final : public Clock {
public:
    explicit HeldUpTimers(VirtualClock& inner)
        : m_inner(inner)
    {
    }
    std::int64_t nowMs() const override { return m_inner.nowMs(); }
    std::int64_t nowUs() const override { return m_inner.nowUs(); }
    TimerId startTimer(int periodMs, std::function<void()> fn, TimerPrecision precision) override
    {
        return m_inner.startTimer(periodMs, [this, fn = std::move(fn)] {
            if (!heldUp)
                fn();
        }, precision);
    }
    void stopTimer(TimerId id) override { m_inner.stopTimer(id); }
    void singleShot(int delayMs, std::function<void()> fn) override { m_inner.singleShot(delayMs, std::move(fn)); }
    void post(std::function<void()> fn) override { m_inner.post(std::move(fn)); }
    std::unique_ptr<ClockWorker> startWorker(const char* name, int periodMs, std::function<void()> tick,
                                             WorkerPriority priority) override
    {
        return m_inner.startWorker(name, periodMs, std::move(tick), priority);
    }
    void wait(int ms) override { m_inner.wait(ms); }
    bool isVirtual() const override { return true; }

    bool heldUp = false;

private:
    VirtualClock& m_inner;
};

// A player whose user-interface timers can be held up.
struct HeldUpRig {
    HeldUpRig()
    {
        rig.player = std::make_unique<MainPlayer>(MainPlayer::Deps { timers, rig.messages, rig.output, rig.songs,
                                                                     rig.queue, rig.settings, rig.curves, rig.view });
    }
    ~HeldUpRig() { rig.player.reset(); } // before the timers it uses

    PlayerRig rig;
    HeldUpTimers timers { rig.clock };
};

} // namespace

TEST(MainPlayerSet, AMixPointPassedWhileTheWindowWasHeldUpStillMixes)
{
    // A 20 s song, the mix point 6 s before its end (14 s in).  The window is held up
    // from 13.5 s for the given time, so the deck timer never sees "6 s left": the mix
    // must start on the first tick after, or, when the song ended meanwhile, the next
    // song follows it directly.
    struct Case {
        const char* what;
        int heldUpMs;
        bool mixes;
    };
    const Case cases[] = {
        { "held up over the mix point", 1500, true },
        { "held up over two more seconds", 3000, true },
        { "held up past the song's end", 7000, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldUpRig held;
        PlayerRig& rig = held.rig;
        rig.settings.RandomListFill = false;
        rig.append(rig.addSong(k20s.fixture, songName(0)));
        rig.append(rig.addSong(k20sB.fixture, songName(1)));
        rig.player->PressPlay();
        rig.clock.advance(13500);
        ASSERT_FALSE(rig.player->IsMixing());
        held.timers.heldUp = true;
        rig.clock.advance(c.heldUpMs);
        held.timers.heldUp = false;
        rig.clock.advance(50); // the first tick after
        EXPECT_EQ(rig.player->IsMixing(), c.mixes);
        ASSERT_TRUE(rig.clock.advanceUntil([&] { return rig.view.started.size() == 2; }, 8000, 10));
        rig.clock.advance(2000); // a mix brings it up along its curve
        const double cameIn = firstHeard(rig.mainOutput(), 0, k20sB.hz, kHeard);
        if (c.mixes) {
            EXPECT_LT(cameIn, 20.0) << "the next song came in only after the first had ended";
        } else {
            EXPECT_NEAR(cameIn, 20.0, 0.1);
        }
        EXPECT_GT(cameIn, 13.5);
    }
}

TEST(MainPlayerSet, ANextSongEndingInsideItsMixInIsFollowedInTheSameMix)
{
    // Skip into a 1 s song with the longest mix: it ends while the mix still runs, and
    // the song after it takes its place on the same deck.
    PlayerRig rig;
    rig.settings.RandomListFill = false;
    setStartMixTime(rig, 22);
    const std::vector<Song> songs { k60s, k1s, k20s };
    for (std::size_t i = 0; i < songs.size(); ++i)
        rig.append(rig.addSong(songs[i].fixture, songName(int(i))));
    rig.player->PressPlay();
    rig.clock.advance(1000);
    rig.player->PressSkip();
    rig.player->ReleaseSkip();
    ASSERT_TRUE(rig.clock.advanceUntil([&] { return rig.view.started.size() == 3; }, 5000, 10));
    EXPECT_TRUE(rig.player->IsMixing());
    EXPECT_EQ(rig.player->CurrentDeck(), Deck::B);
    ASSERT_TRUE(rig.clock.advanceUntil([&] { return !rig.player->IsMixing(); }, 20000, 10));
    EXPECT_TRUE(rig.player->m_bPlayerOn);
    EXPECT_EQ(rig.view.statuses.last(), "Playing");
    EXPECT_FALSE(rig.player->DeckChannel(Deck::A).Buffer()->IsPlaying());
    EXPECT_TRUE(rig.player->DeckChannel(Deck::B).Buffer()->IsPlaying());
    EXPECT_EQ(rig.player->DeckChannel(Deck::B).Buffer()->Volume(), 100);
    EXPECT_TRUE(rig.player->DeckTimerRunning(Deck::B));
    EXPECT_FALSE(rig.player->DeckTimerRunning(Deck::A));
    rig.clock.advance(1000);
    const WavData wav = rig.mainOutput();
    EXPECT_GT(toneAmplitude(wav, 0, wav.frames() - 4410, 4410, k20s.hz), kHeard);
}

TEST(MainPlayerSet, AMixStartedTooLateCutsToTheNextSong)
{
    // Skip three seconds before the end with a mix whose next song comes in after about
    // ten: the song ends first, and the next one starts at once.
    PlayerRig rig;
    rig.settings.RandomListFill = false;
    setStartMixTime(rig, 22);
    rig.curves.ApplyPreset(2); // the next song comes in at column 73
    rig.append(rig.addSong(k60s.fixture, songName(0)));
    rig.append(rig.addSong(k20s.fixture, songName(1)));
    rig.player->PressPlay();
    rig.player->OnPositionTracking();
    rig.player->OnPositionReleased(57000);
    rig.player->PressSkip();
    rig.player->ReleaseSkip();
    ASSERT_TRUE(rig.player->IsMixing());
    ASSERT_TRUE(rig.clock.advanceUntil([&] { return rig.view.started.size() == 2; }, 5000, 10));
    EXPECT_FALSE(rig.player->IsMixing());
    EXPECT_EQ(rig.view.statuses.last(), "Playing");
    EXPECT_EQ(rig.player->DeckChannel(Deck::B).Buffer()->Volume(), 100);
    EXPECT_TRUE(rig.player->DeckTimerRunning(Deck::B));
    EXPECT_FALSE(rig.player->DeckTimerRunning(Deck::A));
    EXPECT_FALSE(rig.player->m_bPauseLit);
}

// ---------------------------------------------------------------------------------------
// Entries that cannot be played

namespace {

struct BadEntry {
    const char* what;
    std::function<void(const QString& path)> make;
    QString message; // what Play says, after the path
};

const QString kNotFound = QStringLiteral(
    " could not be found.This is probably\nthe result of mp3's being renamed, moved, or removed. Please click\n the "
    "refresh button to make sure your mp3 database is up to date.");

std::vector<BadEntry> badEntries()
{
    std::vector<BadEntry> kinds {
        { "missing", [](const QString&) {}, kNotFound },
        { "empty", [](const QString& p) { QFile f(p); f.open(QIODevice::WriteOnly); }, " is empty." },
        { "text named .mp3",
          [](const QString& p) {
              QFile f(p);
              f.open(QIODevice::WriteOnly);
              f.write(QByteArray("This is a shopping list, not a song.\n").repeated(200));
          },
          " is not an MP3 file." },
        { "a FIFO", [](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0644); },
          " cannot be played: it is a named pipe (FIFO), not a song file." },
        { "a folder", [](const QString& p) { QDir().mkpath(p); }, " cannot be played: it is a folder, not a song file." },
    };
    // Root reads a file whatever its permissions say.
    if (::geteuid() != 0) {
        kinds.push_back({ "unreadable",
                          [](const QString& p) {
                              QFile::copy(fixturePath(k3s.fixture), p);
                              QFile(p).setPermissions(QFileDevice::Permissions());
                          },
                          " could not be read: you have no permission to read it." });
    }
    return kinds;
}

QString makeBadEntry(PlayerRig& rig, const BadEntry& kind)
{
    const QString dir = rig.home.dir() + QStringLiteral("/bad");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/bad.mp3");
    kind.make(path);
    PlayListEntry entry;
    entry.text = path;
    rig.list.InsertEntry(rig.list.GetCount(), entry);
    return path;
}

} // namespace

TEST(MainPlayerSet, PlayOnABadEntrySaysWhatIsWrongAndLeavesThePlayerStopped)
{
    for (const BadEntry& kind : badEntries()) {
        SCOPED_TRACE(kind.what);
        PlayerRig rig;
        rig.settings.RandomListFill = false;
        const QString bad = makeBadEntry(rig, kind);
        const CSongRecord* good = rig.addSong(k3s.fixture, songName(0));
        rig.append(good);

        rig.player->PressPlay();
        ASSERT_EQ(rig.messages.shown.size(), 1);
        EXPECT_EQ(rig.messages.shown[0].text, bad + kind.message);
        EXPECT_EQ(rig.view.statuses.last(), "Stopped");
        EXPECT_FALSE(rig.player->m_bPlayerOn);
        EXPECT_FALSE(rig.player->m_bPlayLit);
        EXPECT_FALSE(rig.view.buttons[int(TransportButton::Play)]);
        EXPECT_FALSE(rig.player->DeckTimerRunning(Deck::A));
        EXPECT_EQ(rig.list.GetCount(), 1); // the bad entry is gone, the good one waits
        rig.clock.advance(1000);
        EXPECT_EQ(rig.view.statuses.last(), "Stopped");

        // The next Play plays the next song.
        rig.player->PressPlay();
        EXPECT_EQ(rig.messages.shown.size(), 1);
        ASSERT_EQ(rig.view.started, QStringList { good->GetFullPath() });
        EXPECT_EQ(rig.view.statuses.last(), "Playing");
        rig.clock.advance(1000);
        const WavData wav = rig.mainOutput();
        EXPECT_GT(toneAmplitude(wav, 0, wav.frames() - 8820, 8820, k3s.hz), kHeard);
    }
}

TEST(MainPlayerSet, BadEntriesInTheMiddleOfASetAreSkippedQuietly)
{
    // After a song long enough to mix (the next song comes in on the curves) and after
    // a song too short for a mix (the next song follows directly).
    const std::vector<Song> before[] = { { k20s }, { k3s } };
    for (const BadEntry& kind : badEntries()) {
        for (const std::vector<Song>& first : before) {
            SCOPED_TRACE(std::string(kind.what) + " after " + first[0].fixture);
            PlayerRig rig;
            rig.settings.RandomListFill = false;
            rig.append(rig.addSong(first[0].fixture, songName(0)));
            makeBadEntry(rig, kind);
            rig.append(rig.addSong(k5s.fixture, songName(1)));
            rig.player->PressPlay();
            ASSERT_TRUE(rig.clock.advanceUntil([&] { return !rig.player->m_bPlayerOn && !rig.player->IsMixing(); },
                                               40000, 50));
            EXPECT_TRUE(rig.messages.shown.isEmpty());
            EXPECT_EQ(rig.view.started.size(), 2);
            expectHeardInOrder(rig.mainOutput(), { first[0], k5s });
            expectEndedLikeAnOrdinaryPlay(rig);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Stop during a mix

TEST(MainPlayerSet, StopAtAnyPointOfAMixLeavesEverythingStopped)
{
    struct Case {
        const char* what;
        int column; // the mix step at which Stop is pressed
    };
    // Preset 3: the next song comes in at column 2, the current one is silent from 139.
    const Case cases[] = {
        { "before the next song came in", 1 },
        { "just after it came in", 5 },
        { "both songs at full volume", 70 },
        { "the outgoing song fading", 120 },
        { "the outgoing song silent", 140 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRig rig;
        rig.settings.RandomListFill = false;
        rig.append(rig.addSong(k60s.fixture, songName(0)));
        rig.append(rig.addSong(k20s.fixture, songName(1)));
        const CSongRecord* third = rig.addSong(k5s.fixture, songName(2));
        rig.append(third);
        rig.player->PressPlay();
        rig.player->OnPositionTracking();
        rig.player->OnPositionReleased(50000);
        ASSERT_TRUE(rig.clock.advanceUntil([&] { return rig.player->Mix().Column() >= c.column; }, 10000, 1));
        ASSERT_TRUE(rig.player->IsMixing());

        rig.player->PressStop();
        rig.player->ReleaseStop();
        EXPECT_FALSE(rig.player->IsMixing());
        EXPECT_FALSE(rig.player->m_bPlayerOn); // what the session bus reports
        EXPECT_FALSE(rig.player->m_bPlayLit);
        EXPECT_FALSE(rig.player->m_bPauseLit);
        EXPECT_FALSE(rig.player->m_bPaused);
        EXPECT_EQ(rig.view.statuses.last(), "Stopped");
        EXPECT_EQ(rig.view.buttons, (std::array<bool, 6> {}));
        EXPECT_EQ(rig.view.elapsed, (std::array<int, 3> {}));
        EXPECT_EQ(rig.view.remaining, (std::array<int, 3> {}));
        for (Deck deck : { Deck::A, Deck::B }) {
            EXPECT_FALSE(rig.player->DeckTimerRunning(deck));
            if (const CStreamBuffer* buffer = rig.player->DeckChannel(deck).Buffer())
                EXPECT_FALSE(buffer->IsPlaying());
        }

        // Letting go of the position thumb does not start a deck again, and nothing
        // plays or changes while stopped.
        rig.player->OnPositionTracking();
        rig.player->OnPositionReleased(1000);
        EXPECT_FALSE(rig.player->DeckTimerRunning(Deck::A));
        EXPECT_FALSE(rig.player->DeckTimerRunning(Deck::B));
        const qsizetype statuses = rig.view.statuses.size();
        const qsizetype started = rig.view.started.size();
        const int stoppedAt = rig.mainOutput().frames();
        rig.clock.advance(3000);
        EXPECT_EQ(rig.view.statuses.size(), statuses);
        EXPECT_EQ(rig.view.started.size(), started);
        const WavData after = rig.mainOutput();
        EXPECT_LT(rms(after, 0, stoppedAt + 4410, 44100), 50.0);

        // The next Play starts the next song on the list, cleanly.
        const QString next = rig.list.GetCount() == 2 ? rig.songs[1]->GetFullPath() : third->GetFullPath();
        rig.player->PressPlay();
        EXPECT_EQ(rig.view.started.last(), next);
        EXPECT_TRUE(rig.player->m_bPlayerOn);
        EXPECT_EQ(rig.view.statuses.last(), "Playing");
        const Deck current = rig.player->CurrentDeck();
        EXPECT_TRUE(rig.player->DeckChannel(current).Buffer()->IsPlaying());
        EXPECT_EQ(rig.player->DeckChannel(current).Buffer()->Volume(), 100);
        EXPECT_TRUE(rig.player->DeckTimerRunning(current));
        EXPECT_FALSE(rig.player->DeckTimerRunning(otherDeck(current)));
        rig.clock.advance(2000);
        EXPECT_TRUE(rig.player->m_bPlayerOn);
        EXPECT_EQ(rig.view.statuses.last(), "Playing");
    }
}
