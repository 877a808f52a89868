// The tap on a card's output: it carries exactly what the card plays, in order across
// the ring's end; a period that does not fit is dropped whole and counted while the
// card mixes on; and producer and consumer on two real threads lose nothing and reorder
// nothing.

#include "WavCardRig.h"

#include "audio/CardMixer.h"
#include "audio/MixTap.h"
#include "audio/SoundCard.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>

namespace {

// Frames numbered by their left sample (the right one is its negation).
std::vector<std::int16_t> numbered(int from, int frames)
{
    std::vector<std::int16_t> out;
    for (int i = 0; i < frames; ++i) {
        out.push_back(std::int16_t(from + i));
        out.push_back(std::int16_t(-(from + i)));
    }
    return out;
}

std::vector<std::int16_t> popAll(MixTap& tap)
{
    std::vector<std::int16_t> out(std::size_t(tap.capacity()) * 2);
    out.resize(std::size_t(tap.pop(out.data(), tap.capacity())) * 2);
    return out;
}

} // namespace

TEST(MixTap, CarriesExactlyWhatTheCardPlays)
{
    WavCardRig rig; // its card is only mixed by this test: the clock is never advanced
    CSoundBuffer a(rig.messages), b(rig.messages);
    ASSERT_TRUE(a.Create(rig.device, kCardFormat, true, kCardFormat.bytesPerSecond()));
    ASSERT_TRUE(b.Create(rig.device, PcmFormat { 22050, 8, 1 }, true, 22050));
    loadBuffer(a, sinePcm(kCardFormat, 441, 0.6, 44100));
    loadBuffer(b, sinePcm(PcmFormat { 22050, 8, 1 }, 735, 0.6, 22050));
    a.SetPan(-40);
    b.SetFrequency(23000); // through the rate converter
    a.Play();
    b.Play();

    CardMixer& mixer = rig.device.card()->mixer();
    MixTap tap(mixer.format(), 1 << 15);
    ASSERT_TRUE(mixer.attachTap(&tap));
    std::vector<std::int16_t> played;
    // Periods shorter and longer than the mixer's inner step.
    for (PcmFrames period : { 256u, 1500u, 1024u, 3000u, 77u }) {
        std::vector<std::int16_t> out(std::size_t(period) * 2);
        mixer.mix(out.data(), period);
        played.insert(played.end(), out.begin(), out.end());
    }
    EXPECT_EQ(popAll(tap), played);
    EXPECT_EQ(tap.acceptedFrames(), played.size() / 2);
    EXPECT_EQ(tap.droppedFrames(), 0u);

    // Detached, it takes nothing more.
    mixer.detachTap(&tap);
    std::vector<std::int16_t> out(512);
    mixer.mix(out.data(), 256);
    EXPECT_EQ(tap.waiting(), 0u);
    EXPECT_EQ(tap.acceptedFrames(), played.size() / 2);
}

TEST(MixTap, APeriodThatDoesNotFitIsDroppedWholeAndCounted)
{
    MixTap tap(kCardFormat, 1000); // rounded up to 1024 frames
    ASSERT_EQ(tap.capacity(), 1024u);
    tap.push(numbered(0, 700).data(), 700);
    tap.push(numbered(700, 700).data(), 700); // no room: dropped
    EXPECT_EQ(tap.droppedFrames(), 700u);
    EXPECT_EQ(tap.waiting(), 700u);

    std::vector<std::int16_t> first(1000);
    ASSERT_EQ(tap.pop(first.data(), 500), 500u);
    first.resize(1000);
    EXPECT_EQ(first, numbered(0, 500));
    // Room again; this one runs over the ring's end.
    tap.push(numbered(1400, 700).data(), 700);
    EXPECT_EQ(tap.droppedFrames(), 700u);
    std::vector<std::int16_t> expected = numbered(500, 200);
    const std::vector<std::int16_t> wrapped = numbered(1400, 700);
    expected.insert(expected.end(), wrapped.begin(), wrapped.end());
    EXPECT_EQ(popAll(tap), expected);
    EXPECT_EQ(tap.acceptedFrames(), 1400u);
}

TEST(MixTap, ACardHoldsAFewTapsAndRefusesMore)
{
    WavCardRig rig;
    CardMixer& mixer = rig.device.card()->mixer();
    std::vector<std::unique_ptr<MixTap>> taps;
    for (int i = 0; i < CardMixer::kMaxTaps; ++i) {
        taps.push_back(std::make_unique<MixTap>(mixer.format(), 4096));
        EXPECT_TRUE(mixer.attachTap(taps.back().get()));
    }
    MixTap extra(mixer.format(), 4096);
    EXPECT_FALSE(mixer.attachTap(&extra));
    mixer.detachTap(taps[1].get());
    EXPECT_TRUE(mixer.attachTap(&extra));
    std::vector<std::int16_t> out(2048);
    mixer.mix(out.data(), 1024);
    EXPECT_EQ(extra.waiting(), 1024u);
    EXPECT_EQ(taps[0]->waiting(), 1024u);
    EXPECT_EQ(taps[1]->waiting(), 0u);
    for (int i = 0; i < CardMixer::kMaxTaps; ++i)
        mixer.detachTap(i == 1 ? &extra : taps[std::size_t(i)].get());
}

TEST(MixTap, TwoRealThreadsLoseAndReorderNothing)
{
    // The producer pushes numbered periods as fast as it can, the consumer pops in
    // pieces of another size; every period is either all there, in order, or counted.
    MixTap tap(kCardFormat, 4096);
    constexpr int kPeriods = 20000;
    constexpr int kPeriod = 300;
    std::thread producer([&] {
        for (int p = 0; p < kPeriods; ++p)
            tap.push(numbered(p * kPeriod % 30000, kPeriod).data(), kPeriod);
    });
    std::vector<std::int16_t> got;
    std::vector<std::int16_t> piece(2 * 1111);
    std::uint64_t taken = 0;
    while (taken + tap.droppedFrames() < std::uint64_t(kPeriods) * kPeriod) {
        const PcmFrames n = tap.pop(piece.data(), 1111);
        got.insert(got.end(), piece.begin(), piece.begin() + std::ptrdiff_t(n) * 2);
        taken += n;
        if (n == 0)
            std::this_thread::yield();
    }
    producer.join();
    EXPECT_EQ(taken + tap.droppedFrames(), std::uint64_t(kPeriods) * kPeriod);
    EXPECT_EQ(tap.droppedFrames() % kPeriod, 0u);
    // Whole periods, each numbered in sequence with its right samples intact.
    ASSERT_EQ(got.size() % (2 * kPeriod), 0u);
    for (std::size_t at = 0; at < got.size(); at += 2 * kPeriod) {
        const int first = got[at];
        for (int i = 0; i < kPeriod; ++i) {
            ASSERT_EQ(got[at + 2 * std::size_t(i)], std::int16_t(first + i)) << at;
            ASSERT_EQ(got[at + 2 * std::size_t(i) + 1], std::int16_t(-(first + i))) << at;
        }
    }
}
