/*
 * Checks the length, the source of that length and the file faults that the song analyzer reports,
 * mostly by holding them against CMp3Decoder given the same song. Fixtures are read whole into
 * memory and then cut, prefixed or patched. The analyzer gets the result through a memory buffer,
 * while the decoder gets it as a file in a temporary home, because it opens a path. Further tests
 * cover what the analyzer builds on: frame headers, ID3v2 tag sizes, file names that are not UTF-8
 * and the minutes and seconds text. Random bytes come from fixed seeds, so a failure repeats.
 */
#include "Mp3Reference.h"

#include "audio/Mp3Decoder.h"
#include "audio/Mp3Frames.h"
#include "audio/SongAnalyzer.h"
#include "platform/FileNames.h"
#include "platform/Messages.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <QDir>

#include <cstdio>
#include <functional>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fixture that does not open marks the test as failed but still yields an empty array.
// ASSERT_TRUE cannot be used here, since it needs a function returning void.
QByteArray readFixture(const QString& name)
{
    QFile f(fixturePath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

std::optional<SongAnalysis> analyzeBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    // The data has to be set before the buffer is opened, as QBuffer ignores setData while it is
    // open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return analyzeSong(buffer);
}

// The decoder's duration of the same bytes written to a file (0 when it cannot open it).
std::uint32_t decoderDuration(const TestHome& home, const QByteArray& bytes)
{
    // Each call reuses this one name. The decoder is a local, so it is gone before the next call
    // writes the file again.
    const QString path = home.file(QStringLiteral("song.mp3"));
    writeTestFile(path, bytes);
    ScriptedMessages messages;
    CMp3Decoder decoder(path, messages);
    return decoder.GetDurationMs();
}

// Bytes without a byte of 0xFF, so they can never hold a frame sync.
QByteArray junk(int n, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(n, '\0');
    // The remainder of a division by 255 runs from 0 to 254, so a draw of 255 becomes 0 and not
    // 0xFF.
    for (char& c : bytes)
        c = static_cast<char>(random() % 0xff);
    return bytes;
}

} // namespace

TEST(SongAnalyzer, LengthOfEveryFixtureAgreesWithTheDecoder)
{
    struct Case {
        const char* name;
        std::uint32_t ms;
        bool fromInfoHeader;
    };
    // The low-rate mono files carry no Info tag (no room in their small frames): their
    // length comes from the frame walk and includes the encoder's delay and padding.
    const Case cases[] = {
        { "tone440_stereo_44k", 3000, true }, { "tone1k_mono_44k", 2000, true },  { "tone440_stereo_48k", 2000, true },
        { "ramp_stereo_44k_vbr", 5000, true }, { "short_stereo_44k", 100, true }, { "tone440_id3v2_44k", 2000, true },
        { "click_stereo_44k", 2000, true },    { "ramp_stereo_48k", 3000, true }, { "ramp_mono_44k", 3000, true },
        { "tone440_mono_22k", 2063, false },   { "ramp_mono_22k", 3056, false },  { "tone300_mono_8k", 3168, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto analysis = analyzeSong(fixturePath(c.name));
        // Ends the whole test at the first fixture without an analysis, because the lines below
        // dereference it.
        ASSERT_TRUE(analysis);
        // Exact, with no tolerance: the walked lengths are whole frames, rounded down to a
        // millisecond. 3168 is 44 frames of 576 samples at 8,000 Hz; 79 such frames at 22,050 Hz
        // last 2063.67 ms and count as 2063.
        EXPECT_EQ(analysis->lengthMs, c.ms);
        EXPECT_EQ(analysis->fromInfoHeader, c.fromInfoHeader);
        EXPECT_EQ(analyzeSongLength(fixturePath(c.name)), c.ms);
        ScriptedMessages messages;
        CMp3Decoder decoder(fixturePath(c.name), messages);
        EXPECT_EQ(decoder.GetDurationMs(), c.ms);
    }
}

TEST(SongAnalyzer, DamagedOrUnusualFilesGetTheirPlayableLengthOrNone)
{
    TestHome home;
    const QByteArray cbr = readFixture("tone440_stereo_44k");
    const QByteArray vbr = readFixture("ramp_stereo_44k_vbr");
    // Relies on this fixture starting directly with a frame, with no ID3v2 tag before it. That
    // first frame is the Info frame, and its size is where the table below cuts to drop it or to
    // keep nothing else.
    const auto tagFrame = parseMp3FrameHeader(std::span(reinterpret_cast<const unsigned char*>(cbr.constData()), 4));
    ASSERT_TRUE(tagFrame);

    struct Case {
        const char* what;
        QByteArray bytes;
        bool playable;
        // True only where the header's frame count still matches the audio. Rows whose length
        // comes from the walk, and unplayable rows, leave it out.
        bool fromInfoHeader = false;
    };
    // The two cut files and the one without its first frame must be measured by walking. Junk in
    // front or an ID3v1 tag of 3 + 125 = 128 bytes behind leaves the header valid. 5,000 bytes of
    // junk are searched past, 102,400 are too many. An Info frame alone holds no audio, so it is
    // no song.
    const Case cases[] = {
        // The Info tag still counts all frames: the walk finds what is really there.
        { "VBR cut at 60 %", vbr.left(vbr.size() * 6 / 10), true },
        { "CBR cut in the middle of a frame", cbr.left(cbr.size() / 2 + 77), true },
        { "CBR without its Info frame", cbr.mid(tagFrame->frameBytes), true },
        { "junk in front", junk(5000, 1) + cbr, true, true },
        { "ID3v1 tag only at the end", cbr + "TAG" + QByteArray(125, ' '), true, true },
        { "too much junk in front", junk(100 * 1024, 2) + cbr, false },
        { "empty", QByteArray(), false },
        { "header bytes only", cbr.left(3), false },
        { "text", QByteArray("Play list, not a song.\n").repeated(300), false },
        { "only the Info frame", cbr.left(tagFrame->frameBytes), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto analysis = analyzeBytes(c.bytes);
        const std::uint32_t played = decoderDuration(home, c.bytes);
        EXPECT_EQ(analysis.has_value(), c.playable);
        // The decoder's side of the same question: a duration of 0 stands for a file it could not
        // open.
        EXPECT_EQ(played > 0, c.playable);
        // The check on the analysis is needed because the EXPECT above does not stop the test when
        // there is none.
        if (analysis && c.playable) { // what the analyzer says is what the decoder plays
            EXPECT_EQ(analysis->lengthMs, played);
            EXPECT_EQ(analysis->fromInfoHeader, c.fromInfoHeader);
        }
    }
}

namespace {

// The bytes with the Info header's frame count (field 0) or byte count (field 1) set.
QByteArray withInfoField(QByteArray bytes, int field, std::uint32_t value)
{
    // indexOf gives -1 for a name that is absent, so the larger value is the position of whichever
    // tag the file has. The array came in by value, so the caller's song stays unpatched and can
    // be used again for the next row.
    const qsizetype tag = std::max(bytes.indexOf("Info"), bytes.indexOf("Xing"));
    EXPECT_GT(tag, 0);
    // The tag's four-letter name and four bytes of flags come first, then the frame count, then
    // the byte count: field 0 lies at tag + 8, field 1 at tag + 12. This holds only if the header
    // carries both fields.
    const qsizetype at = tag + 8 + 4 * field;
    // Writes the value with its highest byte first: 10,000 is 0x2710 and becomes 00 00 27 10.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
    return bytes;
}

} // namespace

TEST(SongAnalyzer, AnInfoHeaderClaimingMoreThanTheFileHoldsIsNotTrusted)
{
    // 0.1 s of audio in about 2.5 kB.  Trusted, a count of 10,000 frames would make it a
    // 261 s song, played as 261 s of silence.
    TestHome home;
    const QByteArray song = readFixture("short_stereo_44k");
    // Keeps the claims below impossible. If the fixture grew past 10,000 bytes, a count of 10,000
    // frames would no longer exceed one frame per byte.
    ASSERT_LT(song.size(), 3000);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Either field alone must be enough to reject the header. In the last row the byte count
    // agrees with the file, and the frame count must still give it away.
    const Case cases[] = {
        { "10,000 frames", withInfoField(song, 0, 10000) },
        { "frames that would fit only at 1 byte each", withInfoField(song, 0, std::uint32_t(song.size())) },
        { "a byte count past the end", withInfoField(song, 1, 10000000) },
        { "both", withInfoField(withInfoField(song, 0, 10000), 1, std::uint32_t(song.size())) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto analysis = analyzeBytes(c.bytes);
        ASSERT_TRUE(analysis);
        EXPECT_FALSE(analysis->fromInfoHeader);
        EXPECT_GE(analysis->lengthMs, 100u);
        // Four to seven whole frames of 1,152 samples at 44,100 Hz last 104 to 182 ms, so the
        // range allows for the delay without fixing the frame count.
        EXPECT_LT(analysis->lengthMs, 200u); // the frames that are there, with the encoder's delay
        EXPECT_EQ(decoderDuration(home, c.bytes), analysis->lengthMs);
    }
    // The untouched header is still believed.
    EXPECT_TRUE(analyzeBytes(song)->fromInfoHeader);
}

TEST(SongAnalyzer, OnlyRegularFilesAreOpenedAndNoOpenBlocks)
{
    TestHome home;
    const QString dir = home.dir() + QStringLiteral("/kinds/");
    QDir().mkpath(dir);
    // A relative target is resolved from the link's own folder, so loop.mp3 pointing to "loop.mp3"
    // leads to itself. The ASSERT leaves only this lambda, not the test.
    const auto link = [](const QByteArray& target, const QString& p) {
        ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(p).constData()), 0);
    };
    // Longer than any path the system takes (4,096 bytes), in folders of ordinary names.
    std::string longPath;
    // Adds 17 characters a round and stops at 5,015. Each folder name is just 16 long, so the
    // total length is the only thing wrong with the path.
    while (longPath.size() < 5000)
        longPath += "deep-folder-name/";
    longPath += "song.mp3";
    struct Case {
        std::string name;
        // Creates the file kind at the given path. An empty body leaves the path absent, which is
        // what the missing and too long rows need.
        std::function<void(const QString&)> make;
        SongFileFault fault;
        const char* words; // what the DJ is told, after the path
    };
    std::vector<Case> cases {
        { "song.mp3", [](const QString& p) { QFile::copy(fixturePath("tone440_stereo_44k"), p); }, SongFileFault::None,
          "" },
        { "missing.mp3", [](const QString&) {}, SongFileFault::Missing, " could not be found." },
        { "empty.mp3", [](const QString& p) { writeTestFile(p, {}); }, SongFileFault::Empty, " is empty." },
        { "text.mp3", [](const QString& p) { writeTestFile(p, QByteArray("Not a song.\n").repeated(100)); },
          SongFileFault::NotMp3, " is not an MP3 file." },
        // Opening a FIFO for reading waits for a writer: the open must not.
        { "pipe.mp3", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0644), 0); },
          SongFileFault::Pipe, " cannot be played: it is a named pipe (FIFO), not a song file." },
        { "folder.mp3", [](const QString& p) { QDir().mkpath(p); }, SongFileFault::Folder,
          " cannot be played: it is a folder, not a song file." },
        { "device.mp3", [&](const QString& p) { link("/dev/null", p); }, SongFileFault::Device,
          " cannot be played: it is a device, not a song file." },
        { "loop.mp3", [&](const QString& p) { link("loop.mp3", p); }, SongFileFault::LinkLoop,
          " cannot be played: its symbolic links lead round in a circle." },
        { longPath, [](const QString&) {}, SongFileFault::NameTooLong,
          " cannot be played: the path is longer than the system allows." },
        { "in/missing/folder.mp3", [](const QString&) {}, SongFileFault::Missing, " could not be found." },
    };
    if (::geteuid() != 0) { // root reads whatever the permissions say
        cases.push_back({ "locked.mp3",
                          [](const QString& p) {
                              QFile::copy(fixturePath("tone440_stereo_44k"), p);
                              // Takes away all permissions, and only after the copy, which needs
                              // to write the file.
                              QFile(p).setPermissions(QFileDevice::Permissions());
                          },
                          SongFileFault::NoAccess, " could not be read: you have no permission to read it." });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 40));
        const QString path = dir + QString::fromStdString(c.name);
        c.make(path);
        const bool playable = c.fault == SongFileFault::None;
        EXPECT_EQ(songFileFault(path), c.fault);
        if (!playable) {
            // Only the start is compared, so the message may go on after these words. A failure
            // prints its last 120 characters, as the path alone can exceed 5,000.
            EXPECT_TRUE(unplayableSongMessage(path).startsWith(path + QLatin1String(c.words)))
                << unplayableSongMessage(path).right(120).toStdString();
        }
        // These opens run on the FIFO too, where nobody ever writes: one that waited would hang
        // the test here.
        EXPECT_EQ(analyzeSong(path).has_value(), playable);
        EXPECT_EQ(analyzeSongLength(path).has_value(), playable);
        ScriptedMessages messages;
        CMp3Decoder decoder(path, messages);
        EXPECT_EQ(decoder.IsOpen(), playable);
        // A decoder that cannot open its file says so through IsOpen alone and shows the user
        // nothing.
        EXPECT_TRUE(messages.shown.isEmpty());
    }
}

TEST(SongAnalyzer, NoiseAndPcmAreNotSongs)
{
    // A WAV file of full-scale noise has sync-like bytes everywhere; none of them starts
    // a run of consistent frames.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        QByteArray bytes("RIFF....WAVEfmt ");
        bytes.resize(400 * 1024);
        // Starts behind the 16 header characters to keep them. With 11 sync bits, chance gives
        // about one match in 2,048 positions, or some 200 in these 409,600 bytes, so a single sync
        // must not count as a song.
        for (qsizetype i = 16; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(random());
        EXPECT_FALSE(analyzeBytes(bytes)) << seed;
    }
    EXPECT_FALSE(analyzeSongLength(QStringLiteral("/nonexistent/song.mp3")));
    TestHome home;
    EXPECT_FALSE(analyzeSongLength(home.dir()));
}

TEST(Mp3Frames, ParsesFrameHeaders)
{
    struct Case {
        std::array<unsigned char, 4> bytes;
        // 1 and 2 are MPEG-1 and MPEG-2; 3 stands for MPEG 2.5.
        int version;
        int layer;
        std::uint32_t rate;
        std::uint32_t bitrate;
        std::uint32_t frameBytes;
        std::uint32_t samples;
        bool mono;
        // True when the lowest bit of the second byte is clear, as in 0xfa against 0xfb.
        bool crc;
    };
    const Case cases[] = {
        { { 0xff, 0xfb, 0x90, 0x64 }, 1, 3, 44100, 128, 417, 1152, false, false },
        { { 0xff, 0xfb, 0x92, 0x64 }, 1, 3, 44100, 128, 418, 1152, false, false }, // padded
        { { 0xff, 0xfa, 0x94, 0xc4 }, 1, 3, 48000, 128, 384, 1152, true, true },
        { { 0xff, 0xf3, 0x40, 0xc4 }, 2, 3, 22050, 32, 104, 576, true, false },
        { { 0xff, 0xe3, 0x80, 0x00 }, 3, 3, 11025, 64, 417, 576, false, false },
        { { 0xff, 0xfd, 0x94, 0x00 }, 1, 2, 48000, 160, 480, 1152, false, false },
        { { 0xff, 0xff, 0x90, 0x00 }, 1, 1, 44100, 288, 312, 384, false, false },
    };
    for (const Case& c : cases) {
        const auto h = parseMp3FrameHeader(c.bytes);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->version, c.version);
        EXPECT_EQ(h->layer, c.layer);
        EXPECT_EQ(h->sampleRate, c.rate);
        EXPECT_EQ(h->bitrate, c.bitrate);
        EXPECT_EQ(h->frameBytes, c.frameBytes);
        EXPECT_EQ(h->samplesPerFrame, c.samples);
        EXPECT_EQ(h->mono, c.mono);
        EXPECT_EQ(h->crc, c.crc);
    }
    // Each row is the first valid header above with a single byte changed, so only the named field
    // can be the cause of the refusal.
    const std::array<unsigned char, 4> invalid[] = {
        { 0xff, 0xfb, 0xf0, 0x64 }, // bit rate index 15
        { 0xff, 0xfb, 0x00, 0x64 }, // free format
        { 0xff, 0xfb, 0x9c, 0x64 }, // rate index 3
        { 0xff, 0xeb, 0x90, 0x64 }, // reserved version
        { 0xff, 0xf9, 0x90, 0x64 }, // reserved layer
        { 0xfe, 0xfb, 0x90, 0x64 }, // no sync
    };
    for (const auto& bytes : invalid)
        EXPECT_FALSE(parseMp3FrameHeader(bytes));
    EXPECT_FALSE(parseMp3FrameHeader(std::span<const unsigned char>(invalid[0].data(), 3)));
}

TEST(Mp3Frames, MeasuresId3v2Tags)
{
    struct Case {
        QByteArray bytes;
        // Whole length of the tag including its 10-byte header, or 0 where there is no valid tag.
        std::uint32_t size;
    };
    // The last four bytes carry seven bits each, so 00 00 01 00 means 128, not 256. A byte with
    // its top bit set, like 0x80, makes the size invalid.
    const Case cases[] = {
        { QByteArray::fromHex("49443303000000000100"), 10 + 128 },
        { QByteArray::fromHex("4944330400100000007f"), 10 + 127 + 10 }, // with a footer
        { QByteArray::fromHex("49443303000000000000"), 10 },
        { QByteArray::fromHex("49443303000000000180"), 0 }, // not a sync-safe size
        { QByteArray::fromHex("494433ff000000000100"), 0 },
        { QByteArray::fromHex("494433030000000001"), 0 },   // short
        { QByteArray::fromHex("54414703000000000100"), 0 }, // "TAG"
    };
    for (const Case& c : cases)
        EXPECT_EQ(id3v2TagSize(std::span(reinterpret_cast<const unsigned char*>(c.bytes.constData()), c.bytes.size())),
                  c.size)
            << c.bytes.toHex().toStdString();
}

TEST(SongAnalyzer, LengthTextIsMinutesAndSeconds)
{
    struct Case {
        std::uint32_t ms;
        const char* text;
    };
    // Part seconds are dropped, so 59,999 ms is still 00:59. Minutes run on past 59 instead of
    // turning into hours.
    const Case cases[] = { { 83456, "01:23" }, { 0, "00:00" }, { 59999, "00:59" }, { 60000, "01:00" }, { 6000000, "100:00" } };
    for (const Case& c : cases)
        EXPECT_EQ(songLengthText(c.ms), QString::fromLatin1(c.text)) << c.ms;
}

TEST(SongAnalyzer, ANameThatIsNotUtf8OpensByItsBytes)
{
    QTemporaryDir dir;
    // "caf\xe9.mp3": Latin-1, not UTF-8, as old music folders often hold.
    const QByteArray bytes = QFile::encodeName(dir.path()) + QByteArray("/caf\xe9.mp3");
    QFile source(fixturePath("tone440_stereo_44k"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray mp3 = source.readAll();
    // fopen takes the name as plain bytes, so the file gets exactly this name without passing
    // through a QString.
    FILE* out = std::fopen(bytes.constData(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(mp3.constData(), 1, size_t(mp3.size()), out);
    // Closing writes out what stdio still buffers; before that the analyzer could find a shorter
    // file.
    std::fclose(out);

    // The QString has to lead back to the same bytes when the analyzer and the decoder open it, or
    // neither finds the file.
    const QString path = decodeFileName(bytes);
    const auto length = analyzeSongLength(path);
    ASSERT_TRUE(length.has_value());
    EXPECT_NEAR(double(*length), 3000.0, 60.0);
    ScriptedMessages messages;
    CMp3Decoder decoder(path, messages);
    EXPECT_TRUE(decoder.IsOpen());
}
