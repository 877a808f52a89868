// The wav cards' file writer, writing in the caller's thread or behind it.

#include "audio/WavFileWriter.h"
#include "support/FileSizeLimit.h"
#include "support/WavReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

constexpr PcmFormat kStereo { 44100, 16, 2 };

// Piece i: frames of a ramp that differs from piece to piece, so a lost, doubled or
// reordered piece shows.
std::vector<std::int16_t> piece(int i, PcmFrames frames)
{
    std::vector<std::int16_t> samples(std::size_t(frames) * 2);
    for (std::size_t k = 0; k < samples.size(); ++k)
        samples[k] = std::int16_t(i * 1000 + int(k % 997));
    return samples;
}

} // namespace

TEST(WavFileWriter, WritingBehindWritesTheSameFileAsWritingInTheCallersThread)
{
    QTemporaryDir dir;
    const PcmFrames sizes[] = { 11025, 1, 11025, 4410, 11025, 11025, 11025, 11025, 300, 11025, 44100 };
    QByteArray files[2];
    for (const bool behind : { false, true }) {
        SCOPED_TRACE(behind ? "behind" : "in the caller's thread");
        const QString path = dir.filePath(behind ? "behind.wav" : "direct.wav");
        WavFileWriter writer;
        ASSERT_TRUE(writer.open(path, kStereo, behind));
        std::vector<std::int16_t> all;
        for (std::size_t i = 0; i < std::size(sizes); ++i) {
            const std::vector<std::int16_t> samples = piece(int(i), sizes[i]);
            ASSERT_TRUE(writer.append(samples.data(), sizes[i]));
            all.insert(all.end(), samples.begin(), samples.end());
            if (i == 5) {
                // A header brought up to date covers every piece handed over so far.
                ASSERT_TRUE(writer.updateHeader());
                WavData wav;
                ASSERT_TRUE(readWav(path, wav));
                EXPECT_EQ(wav.samples, all);
            }
        }
        EXPECT_EQ(writer.dataBytes(), all.size() * 2);
        EXPECT_TRUE(writer.close());
        WavData wav;
        ASSERT_TRUE(readWav(path, wav));
        EXPECT_EQ(wav.samples, all);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        files[behind] = file.readAll();
    }
    EXPECT_EQ(files[0], files[1]);
}

TEST(WavFileWriter, AFullDiskShowsInTheCallsAfterTheFailedWriteAndLeavesAValidFile)
{
    QTemporaryDir dir;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const bool behind : { false, true }) {
        SCOPED_TRACE(behind ? "behind" : "in the caller's thread");
        const QString path = dir.filePath(behind ? "behind.wav" : "direct.wav");
        WavFileWriter writer;
        ASSERT_TRUE(writer.open(path, kStereo, behind));
        bool failed = false;
        {
            // Room for the header and two and a half pieces.
            FileSizeLimit limit(44 + 110250);
            for (int i = 0; i < 8 && !failed; ++i) {
                const std::vector<std::int16_t> samples = piece(i, 11025);
                failed = !writer.append(samples.data(), 11025);
            }
            failed = failed || !writer.updateHeader();
        }
        EXPECT_TRUE(failed);
        EXPECT_FALSE(writer.close());
        // The header claims only whole pieces that were written.
        WavData wav;
        ASSERT_TRUE(readWav(path, wav));
        EXPECT_EQ(wav.frames(), 2 * 11025);
    }
    std::signal(SIGXFSZ, oldHandler);
}
