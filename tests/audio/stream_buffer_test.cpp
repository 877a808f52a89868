// The stream buffer's cursors: writes around the end of the ring, free space, consumed
// bytes, and the messages of misuse.  Played on a wav card under virtual time, so the
// play cursor moves by exactly 44.1 frames per virtual millisecond.

#include "WavCardRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives one CStreamBuffer at a time through writing, playing, priming and misuse, and checks its
// cursors and byte counts after each step. Data enters at the write cursor, the card takes it out
// at the play cursor as the rig's virtual clock advances, and free and consumed bytes follow from
// the two. Both cursors wrap at the end of the ring, so many of the cases sit just before, on or
// past that edge. Most tests use a ring of one second, which a block does not divide evenly.
constexpr PcmBytes kSecond = 176400; // one second of 44.1 kHz 16-bit stereo
constexpr PcmBytes kBlock = 4608;    // one decoded MPEG-1 Layer III frame of stereo PCM

// The default value is not zero, so written data can be told from the silence that Reset must
// leave.
std::vector<std::uint8_t> bytes(PcmBytes n, std::uint8_t value = 0x11)
{
    return std::vector<std::uint8_t>(n, value);
}

} // namespace

TEST(StreamBuffer, ResetLeavesSilenceStoppedWithEveryCursorAtZero)
{
    WavCardRig rig;
    CStreamBuffer buffer(rig.device, kCardFormat, kSecond);
    ASSERT_TRUE(buffer.IsCreated());
    EXPECT_TRUE(buffer.IsLooping());
    EXPECT_FALSE(buffer.IsPlaying());
    EXPECT_EQ(buffer.GetPlayCursor(), 0u);
    EXPECT_EQ(buffer.WriteCursor(), 0u);
    EXPECT_EQ(buffer.FreeBytes(), kSecond);
    EXPECT_EQ(buffer.ConsumedBytes(), 0u);

    // After writes and playing, Reset brings it all back.
    buffer.Write(3 * kBlock, bytes(3 * kBlock).data());
    // Playing moves both cursors off zero, so the checks after Reset prove something a fresh
    // buffer would not.
    buffer.Play();
    rig.clock.advance(10);
    buffer.Reset();
    EXPECT_FALSE(buffer.IsPlaying());
    EXPECT_EQ(buffer.GetPlayCursor(), 0u);
    EXPECT_EQ(buffer.WriteCursor(), 0u);
    EXPECT_EQ(buffer.FreeBytes(), kSecond);
    // Locking the whole ring from offset 0 gives one unbroken region, so its first part alone
    // covers every byte.
    LockRegions all;
    ASSERT_TRUE(buffer.LockRange(0, kSecond, all));
    EXPECT_EQ(std::count(all.first, all.first + all.firstBytes, 0), std::ptrdiff_t(kSecond));
    EXPECT_TRUE(buffer.UnlockRange(all));
    EXPECT_TRUE(rig.messages.shown.isEmpty());
}

TEST(StreamBuffer, WriteAcrossTheEndContinuesAtOffsetZero)
{
    WavCardRig rig;
    CStreamBuffer buffer(rig.device, kCardFormat, kSecond);
    LockRegions whole;
    ASSERT_TRUE(buffer.LockRange(0, kSecond, whole));
    // The address of offset 0, kept after unlocking so that later regions and the written bytes
    // can be compared with it.
    std::uint8_t* const base = whole.first;
    ASSERT_TRUE(buffer.UnlockRange(whole));

    // Up to 1000 bytes before the end, then a block that crosses it.
    buffer.Write(kSecond - 1000, bytes(kSecond - 1000).data());
    EXPECT_EQ(buffer.WriteCursor(), kSecond - 1000);
    std::vector<std::uint8_t> block(kBlock);
    // Neighbouring bytes differ and the pattern repeats only every 256 bytes, so a piece copied to
    // the wrong offset does not match.
    for (PcmBytes i = 0; i < kBlock; ++i)
        block[i] = std::uint8_t(i * 7);
    LockRegions r;
    // The 4608 bytes split into 1000 up to the end and 3608 from offset 0, and the cursor lands at
    // 3608 once the region is unlocked.
    ASSERT_TRUE(buffer.Lock(kBlock, r));
    EXPECT_EQ(r.first, base + kSecond - 1000);
    EXPECT_EQ(r.firstBytes, 1000u);
    EXPECT_EQ(r.second, base);
    EXPECT_EQ(r.secondBytes, kBlock - 1000);
    buffer.Unlock(r); // nothing copied: only the cursor bookkeeping
    EXPECT_EQ(buffer.WriteCursor(), kBlock - 1000);

    // Write puts the remainder at offset 0, the head at the end.
    buffer.Reset();
    buffer.Write(kSecond - 1000, bytes(kSecond - 1000).data());
    buffer.Write(kBlock, block.data());
    EXPECT_EQ(buffer.WriteCursor(), kBlock - 1000);
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + 1000, base + kSecond - 1000));
    EXPECT_TRUE(std::equal(block.begin() + 1000, block.end(), base));
    EXPECT_TRUE(rig.messages.shown.isEmpty());
}

TEST(StreamBuffer, WriteEndingExactlyAtTheEndLeavesTheCursorThereAndTheNextStartsAtZero)
{
    WavCardRig rig;
    CStreamBuffer buffer(rig.device, kCardFormat, kSecond);
    buffer.Write(kSecond - 2 * kBlock, bytes(kSecond - 2 * kBlock).data());
    buffer.Write(2 * kBlock, bytes(2 * kBlock).data());
    // The cursor rests at the size itself and wraps only with the next lock, so a position equal
    // to the size is valid here.
    EXPECT_EQ(buffer.WriteCursor(), kSecond);
    LockRegions r;
    ASSERT_TRUE(buffer.Lock(100, r));
    LockRegions atZero;
    ASSERT_TRUE(buffer.LockRange(0, 100, atZero));
    EXPECT_EQ(r.first, atZero.first);
    EXPECT_EQ(r.secondBytes, 0u);
    // Unlocking moves the cursor by the length of the region, counted from offset 0 and not from
    // the old end.
    buffer.Unlock(r);
    EXPECT_EQ(buffer.WriteCursor(), 100u);
}

TEST(StreamBuffer, FreeBytesAfterPrimeWithSevenBlocksUntilThePlayCursorMoves)
{
    WavCardRig rig;
    CStreamBuffer buffer(rig.device, kCardFormat, kSecond);
    buffer.Prime(7 * kBlock, bytes(7 * kBlock).data());
    // Seven blocks are 7 * 4608 = 32256 bytes, which leaves 144144 free.
    EXPECT_EQ(buffer.FreeBytes(), kSecond - 32256);
    rig.clock.advance(100); // stopped: nothing moves
    EXPECT_EQ(buffer.FreeBytes(), kSecond - 32256);
    buffer.Play();
    rig.clock.advance(100); // 4410 frames = 17640 bytes played
    EXPECT_EQ(buffer.GetPlayCursor(), 17640u);
    // Every byte played becomes free again: 144144 + 17640 = 161784.
    EXPECT_EQ(buffer.FreeBytes(), kSecond - 32256 + 17640);
}

TEST(StreamBuffer, PrimeRestartsAtThePlayCursorAndKeepsPlaying)
{
    WavCardRig rig;
    CStreamBuffer buffer(rig.device, kCardFormat, kSecond);
    buffer.Write(10 * kBlock, bytes(10 * kBlock).data());
    buffer.Play();
    rig.clock.advance(50); // 2205 frames
    // ASSERT, because the numbers below all start from this position.
    ASSERT_EQ(buffer.GetPlayCursor(), 8820u);
    // Prime drops what was still waiting from the ten blocks and writes at the play cursor: 8820 +
    // 4608 = 13428. Only the new block then counts as occupied.
    buffer.Prime(kBlock, bytes(kBlock).data());
    EXPECT_TRUE(buffer.IsPlaying());
    EXPECT_EQ(buffer.WriteCursor(), 8820u + kBlock);
    EXPECT_EQ(buffer.LastPlayCursor(), 8820u);
    EXPECT_EQ(buffer.FreeBytes(), kSecond - kBlock);
}

TEST(StreamBuffer, ConsumedBytesCountsAcrossTheWrap)
{
    WavCardRig rig;
    CStreamBuffer buffer(rig.device, kCardFormat, kSecond);
    // Data from 4000 bytes before the end through 8000 bytes past the start.
    buffer.SetPlayCursor(kSecond - 4000);
    buffer.Prime(12000, bytes(12000).data());
    EXPECT_EQ(buffer.WriteCursor(), 8000u);
    EXPECT_EQ(buffer.FreeBytes(), kSecond - 12000);
    buffer.Play();
    rig.clock.advance(50); // 8820 bytes: across the end
    // 8820 bytes from 172400 pass the end after 4000 and stop at 4820. Simply subtracting the
    // cursors would give a negative count here.
    EXPECT_EQ(buffer.GetPlayCursor(), 8820u - 4000u);
    EXPECT_EQ(buffer.ConsumedBytes(), 8820u);
    // Each call reports what was played since the one before, so asking again at the same moment
    // gives 0.
    EXPECT_EQ(buffer.ConsumedBytes(), 0u);
}

TEST(StreamBuffer, SetPlayCursorTakesTheSizeOffAPositionPastTheEnd)
{
    WavCardRig rig;
    CStreamBuffer buffer(rig.device, kCardFormat, kSecond);
    buffer.Write(2 * kBlock, bytes(2 * kBlock).data());
    struct Case {
        PcmBytes pos;
        PcmBytes cursor;
    };
    // One size is taken off at or past the end, so the size itself becomes 0. 5570 falls inside a
    // frame and is rounded down to 5568, a multiple of the 4 bytes a frame takes; otherwise the
    // channels would be split.
    for (const Case& c : { Case { 5568, 5568 }, Case { kSecond, 0 }, Case { kSecond + 5568, 5568 }, Case { 5570, 5568 } }) {
        buffer.SetPlayCursor(c.pos);
        EXPECT_EQ(buffer.GetPlayCursor(), c.cursor) << c.pos;
        EXPECT_EQ(buffer.LastPlayCursor(), c.cursor) << c.pos;
        // A jump is not playback: the last position moves along with the cursor, and nothing
        // counts as consumed.
        EXPECT_EQ(buffer.ConsumedBytes(), 0u);
    }
}

TEST(StreamBuffer, AnEmptiedBufferWaitsAtTheWriteCursorInsteadOfReplayingOldAudio)
{
    WavCardRig rig;
    CStreamBuffer buffer(rig.device, kCardFormat, kSecond);
    buffer.Write(kBlock, sinePcm(kCardFormat, 1000, 0.5, kBlock / 4).constData());
    buffer.Play();
    // Enough time for 88200 bytes, far more than the 4608 written, so the buffer runs dry early
    // on.
    rig.clock.advance(500);
    // Only the written block played; the cursor waits where writing goes on.
    EXPECT_EQ(buffer.GetPlayCursor(), kBlock);
    EXPECT_EQ(buffer.ConsumedBytes(), kBlock);
    EXPECT_EQ(buffer.FreeBytes(), kSecond);
    // Running dry is not stopping: the buffer goes on by itself when data arrives, without another
    // Play.
    EXPECT_TRUE(buffer.IsPlaying());
    const WavData wav = rig.output();
    // Starts ten frames after the 1152 written ones and runs to the end of the file; any sound
    // there would be old data played again.
    EXPECT_EQ(peak(wav, 0, int(kBlock / 4) + 10, wav.frames() - int(kBlock / 4) - 10), 0);

    // New data plays on from there.
    buffer.Write(kBlock, bytes(kBlock, 0).data());
    rig.clock.advance(100);
    // 100 ms would be 17640 bytes, but the cursor stops after the second block at 9216, where the
    // data ends again.
    EXPECT_EQ(buffer.GetPlayCursor(), 2 * kBlock);
}

TEST(StreamBuffer, MisuseShowsTheBufferMessagesAndChangesNothing)
{
    WavCardRig rig;
    // A ring of four blocks, so five can never fit, however empty it is.
    CStreamBuffer buffer(rig.device, kCardFormat, 4 * kBlock);
    buffer.Write(5 * kBlock, bytes(5 * kBlock).data());
    // One failed write gives two messages in this order: first the size check, then the lock that
    // did not happen.
    EXPECT_EQ(rig.messages.texts(), QStringList({ "Buffer is too small", "Could not lock the sound buffer" }));
    EXPECT_EQ(rig.messages.shown[0].caption, appTitle());
    EXPECT_EQ(buffer.WriteCursor(), 0u);
    EXPECT_EQ(buffer.FreeBytes(), 4 * kBlock);

    rig.messages.shown.clear();
    std::uint8_t foreign[16];
    // A region that did not come from this buffer must be refused before any cursor moves.
    buffer.Unlock(LockRegions { foreign, sizeof foreign, nullptr, 0 });
    EXPECT_EQ(rig.messages.texts(), QStringList({ "Could not unlock buffer" }));
    EXPECT_EQ(buffer.WriteCursor(), 0u);
    EXPECT_EQ(buffer.FreeBytes(), 4 * kBlock);
}

TEST(StreamBuffer, BufferOnADeviceThatIsNotOkIsNeverCreatedAndDoesNothing)
{
    WavCardRig rig;
    CSoundDevice missing(rig.audio, QStringLiteral("no such card"), QStringLiteral("Main"));
    // Removes the message the failed device gave, so the check at the end sees only what the
    // buffer itself reports.
    rig.messages.shown.clear();
    CStreamBuffer buffer(missing, kCardFormat, kSecond);
    EXPECT_FALSE(buffer.IsCreated());
    buffer.Write(kBlock, bytes(kBlock).data());
    buffer.Prime(kBlock, bytes(kBlock).data());
    buffer.Play();
    buffer.SetVolume(50);
    EXPECT_FALSE(buffer.IsPlaying());
    EXPECT_EQ(buffer.GetPlayCursor(), 0u);
    // A buffer that was never created has no memory, so nothing is free either, and a feeder that
    // asks first has nothing to write.
    EXPECT_EQ(buffer.FreeBytes(), 0u);
    EXPECT_EQ(buffer.ConsumedBytes(), 0u);
    // SetVolume is ignored along with the rest, so the volume still reads 100 and not 50.
    EXPECT_EQ(buffer.Volume(), 100);
    EXPECT_TRUE(rig.messages.shown.isEmpty());
}
