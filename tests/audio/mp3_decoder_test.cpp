/*
 * Exercises CMp3Decoder through its public interface, from opening a file through seeking and
 * reading to the equalizer and an outside filter. Most tests open a generated fixture, call Seek,
 * then read PCM and compare it with a reference decode or with an expected level. Seek starts
 * decoding ahead of the requested time and returns the bytes that lie before it, so a reader must
 * step over that start skip to reach the requested sample. ScriptedMessages collects what the
 * decoder reports, which lets tests require silence or exact texts.
 */
#include "Mp3Reference.h"

#include "audio/DspFilter.h"
#include "audio/Mp3Decoder.h"
#include "platform/Messages.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Member order matters: messages is built before decoder, whose constructor takes it by reference,
// and is destroyed after it.
struct Opened {
    ScriptedMessages messages;
    CMp3Decoder decoder;
    explicit Opened(const QString& name)
        : decoder(fixturePath(name), messages)
    {
    }
};

// Decodes `bytes` bytes after Seek(ms); returns the start skip in skip.
std::vector<std::int16_t> decodeFrom(CMp3Decoder& decoder, std::uint32_t ms, PcmBytes bytes, PcmBytes& skip)
{
    skip = decoder.Seek(ms);
    // Sizes are in bytes and samples are 16 bits, hence the division by 2. With a skip of 5568 and
    // 36864 bytes wanted, the buffer holds 21216 samples, lead-in first.
    std::vector<std::int16_t> out((skip + bytes) / 2);
    decoder.ReadBytes(out.data(), PcmBytes(out.size() * 2));
    return out;
}

// Largest difference between decoded samples and the reference taken from sample index
// `at` (negative indices are the silence before the song).
int maxDifference(const std::vector<std::int16_t>& decoded, std::size_t from, const ReferencePcm& ref, long long at,
                  std::size_t n)
{
    // The positions from, at and n count interleaved samples, not frames, so stereo callers must
    // pass positions already multiplied by the channel count.
    int worst = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const long long r = at + static_cast<long long>(i);
        // Past the end counts as silence too: eight blocks read from 4990 ms of a 5000 ms song run
        // well beyond its last sample.
        const int expected = (r < 0 || r >= static_cast<long long>(ref.samples.size())) ? 0 : ref.samples[std::size_t(r)];
        worst = std::max(worst, std::abs(decoded[from + i] - expected));
    }
    return worst;
}

} // namespace

TEST(Mp3Decoder, OpensFixturesWithTheirFormatBlockSizeAndLength)
{
    struct Case {
        const char* name;
        std::uint32_t rate;
        std::uint16_t channels;
        // One MPEG frame of 16-bit PCM: 1152 sample frames for MPEG-1 Layer III, so 1152 * 2
        // channels * 2 bytes = 4608, and 576 for the 22050 Hz MPEG-2 file, so 1152 bytes in mono.
        PcmBytes blockSize;
        std::uint32_t generatedMs;
        bool gapless; // lame wrote its Info tag (it has no room in 32 kbit/s MPEG-2 frames)
    };
    const Case cases[] = {
        { "tone440_stereo_44k", 44100, 2, 4608, 3000, true },  { "tone1k_mono_44k", 44100, 1, 2304, 2000, true },
        { "tone440_stereo_48k", 48000, 2, 4608, 2000, true },  { "tone440_mono_22k", 22050, 1, 1152, 2000, false },
        { "ramp_stereo_44k_vbr", 44100, 2, 4608, 5000, true }, { "short_stereo_44k", 44100, 2, 4608, 100, true },
        { "tone440_id3v2_44k", 44100, 2, 4608, 2000, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o(c.name);
        ASSERT_TRUE(o.decoder.IsOpen());
        const auto format = o.decoder.GetFormat();
        // Has to stop the test here, since the lines below dereference format.
        ASSERT_TRUE(format);
        EXPECT_EQ(format->rate, c.rate);
        EXPECT_EQ(format->channels, c.channels);
        EXPECT_EQ(format->bits, 16);
        EXPECT_EQ(o.decoder.GetBlockSize(), c.blockSize);
        // Gapless: the length is the generated signal's, to the sample.  Without the tag
        // the encoder's delay and padding (a few frames) count as part of the song.
        if (c.gapless)
            EXPECT_EQ(o.decoder.GetDurationMs(), c.generatedMs);
        else
            EXPECT_NEAR(o.decoder.GetDurationMs(), c.generatedMs + 50, 50);
        // Only whole blocks count: 3000 ms of 44.1 kHz stereo is 529200 bytes, or 114.8 blocks,
        // which gives 114.
        EXPECT_EQ(o.decoder.GetBlockCount(), o.decoder.MsToBytes(o.decoder.GetDurationMs()) / c.blockSize);
        EXPECT_TRUE(o.messages.shown.isEmpty());
    }
}

TEST(Mp3Decoder, ConvertsBetweenMillisecondsAndBytesOfTheSongsFormat)
{
    struct Case {
        const char* name;
        std::uint32_t ms;
        PcmBytes bytes;
        std::uint32_t backMs; // BytesToMs(bytes): whole milliseconds, rounded down
    };
    // Both directions round down, so a round trip can lose a millisecond: 3 ms at 22050 Hz mono is
    // 132.3 bytes, cut to 132, and 132 bytes last 2.99 ms, cut to 2. The 240000 ms case needs a
    // product wider than 32 bits, as 240000 * 176400 is about 42 billion.
    const Case cases[] = {
        { "tone440_stereo_44k", 1000, 176400, 1000 }, { "tone440_stereo_44k", 1, 176, 0 },
        { "tone440_stereo_44k", 0, 0, 0 },            { "tone440_stereo_44k", 240000, 42336000, 240000 },
        { "tone440_stereo_48k", 1000, 192000, 1000 }, { "tone1k_mono_44k", 1000, 88200, 1000 },
        { "tone440_mono_22k", 1000, 44100, 1000 },    { "tone440_mono_22k", 3, 132, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.ms));
        Opened o(c.name);
        EXPECT_EQ(o.decoder.MsToBytes(c.ms), c.bytes);
        EXPECT_EQ(o.decoder.BytesToMs(c.bytes), c.backMs);
    }
}

TEST(Mp3Decoder, FormatsTimeAsSecondsHundredthsAndMinutes)
{
    struct Case {
        std::uint32_t ms;
        const char* seconds;
        const char* hundredths;
        const char* minutes;
    };
    // Fields are cut, not rounded, and carry no leading zeros: 83456 ms is 1 min 23 s 456 ms and
    // shows 45 hundredths, while the 5 ms of 6005 show 0. Minutes do not roll over into hours, so
    // two hours give 120.
    const Case cases[] = {
        { 83456, "23", "45", "1" }, { 0, "0", "0", "0" },        { 59999, "59", "99", "0" },
        { 60000, "0", "0", "1" },   { 6005, "6", "0", "0" },     { 7200000, "0", "0", "120" },
    };
    for (const Case& c : cases) {
        const auto t = CMp3Decoder::FormatTime(c.ms);
        EXPECT_EQ(t.seconds, QString::fromLatin1(c.seconds)) << c.ms;
        EXPECT_EQ(t.hundredths, QString::fromLatin1(c.hundredths)) << c.ms;
        EXPECT_EQ(t.minutes, QString::fromLatin1(c.minutes)) << c.ms;
    }
    // The arguments are minutes, seconds and milliseconds, the last not hundredths as in
    // FormatTime: 2 * 60000 + 3 * 1000 + 4 = 123004. Being static_asserts, these need ToMs to stay
    // constexpr.
    static_assert(CMp3Decoder::ToMs(0, 0, 10) == 10);
    static_assert(CMp3Decoder::ToMs(0, 1, 0) == 1000);
    static_assert(CMp3Decoder::ToMs(2, 3, 4) == 123004);
}

TEST(Mp3Decoder, PlansSeeksWithTheLeadInOfTheBlockSize)
{
    const PcmFormat stereo44 { 44100, 16, 2 };
    const PcmFormat mono22 { 22050, 16, 1 };
    struct Case {
        PcmFormat format;
        PcmBytes blockSize;
        std::uint32_t ms;
        std::uint32_t blockIndex;
        PcmBytes startSkip;
        // Signed, because decoding for a seek near the start begins before the song's first byte.
        std::int64_t streamStart;
    };
    // 270 ms = 47628 bytes = block 10 (46080) + 1548.
    const Case cases[] = {
        { stereo44, 4608, 0, 0, 5568, -5568 },
        { stereo44, 4608, 10, 0, 1764 + 5568, -5568 },
        { stereo44, 4608, 270, 10, 1548 + 4608, 46080 - 4608 },
        { stereo44, 4608, 5000, 153, 576 + 4608, 152 * 4608 }, // beyond the duration: at it
        { mono22, 1152, 0, 0, 2784, -2784 },
        { mono22, 1152, 27, 1, 1190 - 1152 + 2304, 1152 - 2304 },
        { PcmFormat { 44100, 16, 1 }, 2304, 1000, 38, 88200 - 38 * 2304 + 2304, 37 * 2304 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.blockSize) + " " + std::to_string(c.ms));
        // The duration passed here, 4000 ms, must match the limit in the last check below. At 5000
        // ms the plan is made for 4000: 705600 bytes, which is block 153 (705024) plus 576.
        const auto p = CMp3Decoder::PlanSeek(c.format, c.blockSize, 4000, c.ms);
        EXPECT_EQ(p.blockIndex, c.blockIndex);
        EXPECT_EQ(p.startSkip, c.startSkip);
        EXPECT_EQ(p.streamStart, c.streamStart);
        // The rule that ties the plan together: stream start plus skip lands on the requested
        // time, clamped to the duration. For 27 ms of 22050 Hz mono, -1152 + 2342 = 1190 bytes.
        EXPECT_EQ(p.streamStart + p.startSkip, std::int64_t(c.format.msToBytes(std::min(c.ms, 4000u))));
    }
}

TEST(Mp3Decoder, SeekPlaysTheSongsSampleAtTheRequestedTimeWithTheSongBeforeItAsLeadIn)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> times;
    };
    // Some times sit on either side of a block edge: a block lasts about 26.1 ms, so 26 ms is
    // still in block 0 and 27 ms in block 1.
    const Case cases[] = {
        { "ramp_stereo_44k_vbr", { 0, 1, 26, 27, 270, 1234, 2500, 4990 } },
        { "click_stereo_44k", { 0, 333, 679 } },
        { "ramp_stereo_48k", { 0, 500, 1501, 2999 } },
        { "ramp_mono_22k", { 0, 27, 52, 1000, 2222 } },
        { "ramp_mono_44k", { 0, 100, 1777 } },
    };
    for (const Case& c : cases) {
        const ReferencePcm ref = decodeReference(fixturePath(c.name));
        // An empty reference would turn every comparison into one with silence.
        ASSERT_FALSE(ref.samples.empty()) << c.name;
        Opened o(c.name);
        ASSERT_TRUE(o.decoder.IsOpen());
        for (std::uint32_t ms : c.times) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(ms));
            PcmBytes skip = 0;
            const PcmBytes after = 8 * o.decoder.GetBlockSize();
            const auto pcm = decodeFrom(o.decoder, ms, after, skip);
            // Dividing before multiplying by the channels keeps the target on a left sample. At 26
            // ms and 44.1 kHz stereo this gives 1146 * 2 = 2292; multiplying first would give
            // 2293, a right sample.
            const long long target = static_cast<long long>(ms) * ref.rate / 1000 * ref.channels;
            const std::size_t skipSamples = skip / 2;
            // From the start skip on: the song from ms, sample for sample.
            EXPECT_LE(maxDifference(pcm, skipSamples, ref, target, after / 2), 1);
            // The lead-in: the song just before ms, or silence before its start.
            EXPECT_LE(maxDifference(pcm, 0, ref, target - static_cast<long long>(skipSamples), skipSamples), 1);
        }
    }
}

TEST(Mp3Decoder, ReadBlocksPadsWithSilenceAfterTheEnd)
{
    Opened o("tone440_stereo_44k");
    const PcmBytes block = o.decoder.GetBlockSize();
    const PcmBytes songBytes = o.decoder.MsToBytes(o.decoder.GetDurationMs());
    // Ten blocks and a bit from the end: the second chunk of 7 holds the last 3 and a bit.
    const std::uint32_t ms = o.decoder.BytesToMs(songBytes - 9 * block);
    // Traced: songBytes is 529200, ms comes out as 2764, and decoding starts at block 104, byte
    // 479232. The first chunk of 7 blocks then ends at 511488, leaving 17712 bytes of song for the
    // second.
    const PcmBytes skip = o.decoder.Seek(ms);
    const PcmBytes before = PcmBytes(std::int64_t(o.decoder.MsToBytes(ms)) - skip); // song position of byte 0

    // The 0x55 fill shows which bytes were written: silence must replace it inside the 7 blocks,
    // and the 64 bytes after them must keep it.
    std::vector<unsigned char> scratch(7 * block + 64, 0x55);
    EXPECT_EQ(o.decoder.ReadBlocks(scratch.data(), 7), 7u);
    std::fill(scratch.begin(), scratch.end(), 0x55);
    const std::uint32_t decoded = o.decoder.ReadBlocks(scratch.data(), 7);
    const PcmBytes audioEnd = songBytes - (before + 7 * block);
    // A block only partly filled with song still counts as decoded: 17712 bytes are 3.84 blocks,
    // so 4 is expected.
    EXPECT_EQ(decoded, (audioEnd + block - 1) / block);
    EXPECT_GT(rms(reinterpret_cast<const std::int16_t*>(scratch.data()), audioEnd / 2), 0.2);
    EXPECT_TRUE(std::all_of(scratch.begin() + audioEnd, scratch.begin() + 7 * block, [](unsigned char b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(scratch.begin() + 7 * block, scratch.end(), [](unsigned char b) { return b == 0x55; }));

    // Past the end: nothing but silence, block after block.
    std::fill(scratch.begin(), scratch.end(), 0x55);
    EXPECT_EQ(o.decoder.ReadBlocks(scratch.data(), 7), 0u);
    EXPECT_TRUE(std::all_of(scratch.begin(), scratch.begin() + 7 * block, [](unsigned char b) { return b == 0; }));
    EXPECT_TRUE(o.messages.shown.isEmpty());
}

TEST(Mp3Decoder, FilesThatCannotBePlayedLeaveTheDecoderClosed)
{
    TestHome home;
    writeTestFile(home.file("notes.mp3"), QByteArray("These are not the frames you are looking for.\n").repeated(200));

    for (const QString& path : { home.file("missing.mp3"), home.file("notes.mp3"), home.dir() }) {
        SCOPED_TRACE(path.toStdString());
        // Fresh for each path, so the texts checked below come from this decoder alone.
        ScriptedMessages messages;
        CMp3Decoder decoder(path, messages);
        EXPECT_FALSE(decoder.IsOpen());
        EXPECT_FALSE(decoder.GetFormat());
        EXPECT_EQ(decoder.GetDurationMs(), 0u);
        EXPECT_EQ(decoder.MsToBytes(1000), 0u);
        // A failed open reports nothing by itself; only the later read and seek do, one text each
        // in the order called.
        EXPECT_TRUE(messages.shown.isEmpty());

        std::vector<unsigned char> scratch(64, 0x55);
        EXPECT_EQ(decoder.ReadBlocks(scratch.data(), 1), 0u);
        EXPECT_EQ(decoder.Seek(0), 0u);
        EXPECT_EQ(messages.texts(),
                  QStringList({ "Could not read because file is not open", "Could not seek because file not open" }));
        // Unlike a read past the end, a read on a closed decoder writes no silence and leaves the
        // buffer as it was.
        EXPECT_TRUE(std::all_of(scratch.begin(), scratch.end(), [](unsigned char b) { return b == 0x55; }));
    }

    // A decoder that failed can open another file.
    ScriptedMessages messages;
    CMp3Decoder decoder(home.file("missing.mp3"), messages);
    EXPECT_TRUE(decoder.Open(fixturePath("tone440_stereo_44k")));
    EXPECT_EQ(decoder.GetDurationMs(), 3000u);
}

TEST(Mp3Decoder, EqualizerRecordCutsTheBandOfATone)
{
    // 1 kHz at 44.1 kHz lies in band 1 (689..1378 Hz).
    auto level = [](const EqualizerRecord& record) {
        ScriptedMessages messages;
        CMp3Decoder decoder(fixturePath("tone1k_mono_44k"), messages);
        decoder.SetEqualizer(record);
        EqualizerRecord back {};
        decoder.GetEqualizer(back);
        EXPECT_EQ(back, record);
        // Half a second into a two-second tone, the lead-in and all ten blocks lie inside the
        // song, so no silence lowers the measured level.
        decoder.Seek(500);
        std::vector<std::int16_t> pcm(10 * decoder.GetBlockSize() / 2);
        decoder.ReadBlocks(pcm.data(), 10);
        return rms(pcm.data(), pcm.size());
    };
    const double flat = level(EqualizerRecord {});
    EqualizerRecord cut {};
    // A step is 0.24 dB, so -50 leaves 10^(-12/20), about a quarter of the level, which is the
    // ratio expected below.
    cut[1] = -50; // -12 dB
    EqualizerRecord otherBand {};
    otherBand[12] = -50;
    EqualizerRecord rightOnly {};
    rightOnly[32 + 1] = -50; // a mono song plays the left bands

    EXPECT_GT(flat, 0.3);
    EXPECT_NEAR(level(cut) / flat, 0.25, 0.04);
    EXPECT_NEAR(level(otherBand) / flat, 1.0, 0.05);
    EXPECT_NEAR(level(rightOnly) / flat, 1.0, 0.05);
}

TEST(Mp3Decoder, EqualizerStaysInForceAcrossOpen)
{
    ScriptedMessages messages;
    CMp3Decoder decoder(fixturePath("tone440_stereo_44k"), messages);
    EqualizerRecord cut {};
    // The lowest value in all bands, about -30.7 dB or 1/34 of the level, so the result does not
    // depend on where the tone lies. The record is not set again after Open.
    cut.fill(-128);
    decoder.SetEqualizer(cut);
    ASSERT_TRUE(decoder.Open(fixturePath("tone1k_mono_44k")));
    decoder.Seek(500);
    std::vector<std::int16_t> pcm(10 * decoder.GetBlockSize() / 2);
    decoder.ReadBlocks(pcm.data(), 10);
    EXPECT_LT(rms(pcm.data(), pcm.size()), 0.02);
}

namespace {

// Halves the level and keeps `keep` of every `frames` frames (all of them when keep < 0),
// or claims more than it was given.
class TestFilter final : public DspFilter {
public:
    explicit TestFilter(int answer)
        : m_answer(answer)
    {
    }
    int ModifySamples(std::int16_t* samples, int frames, int bits, int channels, int rate) override
    {
        calls++;
        EXPECT_EQ(bits, 16);
        lastChannels = channels;
        lastRate = rate;
        for (int i = 0; i < frames * channels; ++i)
            samples[i] = static_cast<std::int16_t>(samples[i] / 2);
        // Only the claimed count varies, while every sample given has been halved: for 1152 frames
        // the answers 0, -1 and 3 return 1152, 576 and 3456.
        return m_answer == 0 ? frames : m_answer < 0 ? frames / 2 : frames * m_answer;
    }
    int calls = 0;
    int lastChannels = 0;
    int lastRate = 0;

private:
    int m_answer;
};

} // namespace

TEST(Mp3Decoder, DspFilterSeesEveryDecodedBlockAndCannotOverrunTheDestination)
{
    Opened o("tone440_stereo_44k");
    const PcmBytes block = o.decoder.GetBlockSize();
    auto decode = [&](int blocks, std::vector<std::int16_t>& pcm) {
        // Refilled on each run, with 32 guard samples beyond the blocks asked for.
        pcm.assign(std::size_t(blocks) * block / 2 + 32, 0x5555);
        o.decoder.Seek(1000);
        return o.decoder.ReadBlocks(pcm.data(), std::uint32_t(blocks));
    };
    std::vector<std::int16_t> plain;
    decode(7, plain);
    const double plainLevel = rms(plain.data() + block / 2, 6 * block / 2);

    for (int answer : { 0, -1, 3 }) {
        SCOPED_TRACE(answer);
        TestFilter filter(answer);
        // The decoder calls the filter through this pointer, and the filter dies with the loop
        // pass, so it must be replaced or cleared before the next decode.
        o.decoder.SetDspFilter(&filter);
        std::vector<std::int16_t> pcm;
        EXPECT_EQ(decode(7, pcm), 7u);
        EXPECT_GE(filter.calls, 6);
        EXPECT_EQ(filter.lastChannels, 2);
        EXPECT_EQ(filter.lastRate, 44100);
        EXPECT_NEAR(rms(pcm.data() + block / 2, 6 * block / 2) / plainLevel, 0.5, 0.02);
        // With answer 3 the filter claims three times the frames it was given, yet nothing may
        // land beyond the seventh block.
        EXPECT_TRUE(std::all_of(pcm.end() - 32, pcm.end(), [](std::int16_t s) { return s == 0x5555; }));
    }
    o.decoder.SetDspFilter(nullptr);
    std::vector<std::int16_t> again;
    decode(7, again);
    // Without the filter the same seek gives identical samples again, so neither the filter nor
    // the earlier runs leave a trace.
    EXPECT_EQ(again, plain);
}
