// The loop control: marks, the jump test the deck timers run, the lamps and their blink,
// on virtual time.

#include "mixing/LoopControl.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

constexpr std::uint32_t kSongMs = 180000;

struct LoopRig {
    VirtualClock clock;
    std::vector<LoopLamps> shown; // every picture change, in order
    LoopControl loop { clock, [this](const LoopLamps& lamps) { shown.push_back(lamps); } };
};

} // namespace

TEST(LoopControl, MarksDoNothingBeforeThePlayerHasStarted)
{
    LoopRig rig;
    rig.loop.OnStartLoop(false, 60000);
    EXPECT_EQ(rig.loop.OnEndLoop(false, 68000), std::nullopt);
    EXPECT_EQ(rig.loop.LoopStart(), -1);
    EXPECT_EQ(rig.loop.LoopEnd(), -1);
    EXPECT_FALSE(rig.loop.IsLooping());
    EXPECT_TRUE(rig.shown.empty());
    rig.clock.advance(1000);
    EXPECT_TRUE(rig.shown.empty());
}

TEST(LoopControl, EndWithoutStartLeavesNoLoopAndTheLampsAlone)
{
    LoopRig rig;
    EXPECT_EQ(rig.loop.OnEndLoop(true, 68000), std::nullopt);
    EXPECT_FALSE(rig.loop.IsLooping());
    EXPECT_EQ(rig.loop.LoopEnd(), -1);
    EXPECT_TRUE(rig.shown.empty());
    EXPECT_EQ(rig.loop.JumpTarget(90000, kSongMs), std::nullopt);
}

TEST(LoopControl, JumpTest)
{
    struct Case {
        const char* what;
        int start;
        int end;
        std::int64_t position;
        std::uint32_t duration;
        std::optional<std::uint32_t> target;
    };
    const Case cases[] = {
        { "before the end: plays on", 60000, 68000, 67999, kSongMs, std::nullopt },
        { "at the end: back to the start", 60000, 68000, 68000, kSongMs, 60000u },
        { "past the end (thumb dragged there)", 60000, 68000, 150000, kSongMs, 60000u },
        { "before the start too: plays on into the loop", 60000, 68000, 1000, kSongMs, std::nullopt },
        { "an end before the start jumps from the start itself", 60000, 50000, 60000, kSongMs, 60000u },
        { "an end equal to the start jumps at every tick", 60000, 60000, 60010, kSongMs, 60000u },
        { "a shorter next song never reaches the end", 60000, 68000, 40000, 40000, std::nullopt },
        { "a song ending before the start plays to its end", 60000, 30000, 39000, 40000, std::nullopt },
        { "a start exactly at the song's end does not hold it", 40000, 30000, 40000, 40000, std::nullopt },
    };
    for (const Case& c : cases) {
        LoopRig rig;
        rig.loop.OnStartLoop(true, c.start);
        EXPECT_EQ(rig.loop.OnEndLoop(true, c.end), std::optional<std::uint32_t>(std::uint32_t(c.start))) << c.what;
        EXPECT_EQ(rig.loop.JumpTarget(c.position, c.duration), c.target) << c.what;
    }
}

TEST(LoopControl, LampsThroughMarkLoopAndClear)
{
    LoopRig rig;
    const LoopLamps dark {};
    const LoopLamps started { true, false, false };
    const LoopLamps looping { true, true, false };
    const LoopLamps bright { true, true, true };

    rig.loop.OnStartLoop(true, 60000);
    ASSERT_EQ(rig.shown.size(), 1u);
    EXPECT_EQ(rig.shown.back(), started);
    // A second start moves the mark; the loop has not begun, so nothing blinks.
    rig.loop.OnStartLoop(true, 61000);
    EXPECT_EQ(rig.loop.LoopStart(), 61000);
    rig.clock.advance(1000);
    EXPECT_EQ(rig.shown.back(), started);

    rig.loop.OnEndLoop(true, 68000);
    EXPECT_EQ(rig.shown.back(), looping);
    rig.shown.clear();
    // The red lamp: dark on the first tick (the blink flag starts on), then bright,
    // 250 ms per phase.
    rig.clock.advance(249);
    EXPECT_TRUE(rig.shown.empty());
    rig.clock.advance(1);
    rig.clock.advance(250);
    rig.clock.advance(250);
    rig.clock.advance(250);
    EXPECT_EQ(rig.shown, (std::vector<LoopLamps> { looping, bright, looping, bright }));

    // End pressed again while looping: the end moves, the loop and the blink go on at
    // their own pace.
    rig.shown.clear();
    rig.clock.advance(100);
    EXPECT_EQ(rig.loop.OnEndLoop(true, 70000), std::optional<std::uint32_t>(61000));
    EXPECT_EQ(rig.loop.LoopEnd(), 70000);
    rig.clock.advance(150);
    EXPECT_EQ(rig.shown.back(), looping);

    rig.loop.OnClearLoop();
    EXPECT_EQ(rig.shown.back(), dark);
    EXPECT_FALSE(rig.loop.IsLooping());
    EXPECT_EQ(rig.loop.LoopStart(), -1);
    EXPECT_EQ(rig.loop.LoopEnd(), -1);
    EXPECT_EQ(rig.loop.JumpTarget(90000, kSongMs), std::nullopt);
    // The blink has stopped.
    const size_t changes = rig.shown.size();
    rig.clock.advance(2000);
    EXPECT_EQ(rig.shown.size(), changes);

    // Clear with no loop only puts the lamps out again.
    rig.loop.OnClearLoop();
    EXPECT_EQ(rig.shown.back(), dark);
    EXPECT_FALSE(rig.loop.IsLooping());
}
