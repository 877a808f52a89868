/*
 * Loads a 16-bit PCM WAV into interleaved samples and measures stretches of it. readWav walks the
 * chunks in file order and stops at the first data chunk; the other functions work on the WavData
 * it fills and keep no state of their own. Ranges are given in frames and are not checked against
 * the length, so callers keep them inside the recording.
 */
#include "support/WavReader.h"

#include "platform/AtomicFile.h"
#include "platform/BinaryIO.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool readWav(const QString& path, WavData& out, QString* error)
{
    QByteArray bytes;
    if (!readWholeFile(path, bytes))
        return fail(error, QStringLiteral("cannot read ") + path);
    BinaryReader r(bytes);
    QByteArray tag;
    std::uint32_t riffSize = 0;
    // riffSize is read only to step over it; the chunk sizes alone guide the walk.
    if (!r.readBytes(4, tag) || tag != "RIFF" || !r.readU32(riffSize) || !r.readBytes(4, tag) || tag != "WAVE")
        return fail(error, QStringLiteral("not a RIFF WAVE file"));
    bool haveFormat = false;
    std::uint16_t formatTag = 0, channels = 0, align = 0, bits = 0;
    std::uint32_t rate = 0, byteRate = 0;
    while (r.ok() && !r.atEnd()) {
        std::uint32_t chunkSize = 0;
        if (!r.readBytes(4, tag) || !r.readU32(chunkSize))
            return fail(error, QStringLiteral("damaged chunk header"));
        if (tag == "fmt ") {
            if (chunkSize < 16 || !r.readU16(formatTag) || !r.readU16(channels) || !r.readU32(rate)
                || !r.readU32(byteRate) || !r.readU16(align) || !r.readU16(bits))
                return fail(error, QStringLiteral("damaged format chunk"));
            QByteArray rest;
            // Skips any extension of the format chunk and its pad byte: size 18 leaves 2 bytes to
            // skip, size 16 none.
            if (!r.readBytes(qsizetype(chunkSize - 16 + (chunkSize & 1)), rest))
                return fail(error, QStringLiteral("damaged format chunk"));
            haveFormat = true;
        } else if (tag == "data") {
            // The format chunk has to come before the data. Tag 1 is plain PCM, and align is the
            // bytes per frame, 4 for 16-bit stereo.
            if (!haveFormat || formatTag != 1 || bits != 16 || channels == 0 || align != channels * 2)
                return fail(error, QStringLiteral("not 16-bit PCM"));
            QByteArray data;
            if (!r.readBytes(qsizetype(chunkSize), data))
                return fail(error, QStringLiteral("data chunk shorter than its header"));
            out.rate = int(rate);
            out.channels = channels;
            out.samples.resize(std::size_t(data.size()) / 2);
            if (!out.samples.empty()) // an empty vector's data() may be null
                std::memcpy(out.samples.data(), data.constData(), out.samples.size() * 2);
            return true;
        } else {
            QByteArray skipped;
            // Chunks start at even offsets, so an odd size is followed by a pad byte: 5 skips 6.
            if (!r.readBytes(qsizetype(chunkSize + (chunkSize & 1)), skipped))
                return fail(error, QStringLiteral("damaged chunk"));
        }
    }
    return fail(error, QStringLiteral("no data chunk"));
}

double rms(const WavData& wav, int channel, int from, int count)
{
    double sum = 0;
    for (int i = from; i < from + count; ++i)
        sum += double(wav.at(i, channel)) * wav.at(i, channel);
    return count > 0 ? std::sqrt(sum / count) : 0.0;
}

int peak(const WavData& wav, int channel, int from, int count)
{
    // Widened to int, so a sample of -32768 gives 32768, which 16 bits could not hold.
    int best = 0;
    for (int i = from; i < from + count; ++i)
        best = std::max(best, std::abs(int(wav.at(i, channel))));
    return best;
}

double toneAmplitude(const WavData& wav, int channel, int from, int count, double hz)
{
    // Goertzel: the magnitude of the one DFT bin at hz, one multiply-add per sample, so
    // that long renders can be scanned window by window.
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / wav.rate);
    double s1 = 0, s2 = 0;
    for (int i = 0; i < count; ++i) {
        const double s0 = wav.at(from + i, channel) + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Rounding can leave the power of a near-silent bin slightly below zero, hence the max before
    // the root. A sine of amplitude A sums to A * count / 2, and the factor 2 / count turns that
    // back into A.
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return count > 0 ? 2 * std::sqrt(std::max(0.0, power)) / count : 0.0;
}

double firstHeard(const WavData& wav, int channel, double hz, double level)
{
    // At 44100 Hz the windows are 4410 frames long and start every 2205. The time returned is a
    // window's start, so the tone itself may begin a little later.
    const int window = wav.rate / 10;
    const int hop = wav.rate / 20;
    for (int from = 0; from + window <= wav.frames(); from += hop)
        if (toneAmplitude(wav, channel, from, window, hz) >= level)
            return double(from) / wav.rate;
    return -1.0;
}

double zeroCrossingFrequency(const WavData& wav, int channel, int from, int count)
{
    // Rising crossings, interpolated between samples for sub-sample timing.
    double first = -1, last = -1;
    int crossings = 0;
    for (int i = from + 1; i < from + count; ++i) {
        const double a = wav.at(i - 1, channel), b = wav.at(i, channel);
        // A sample of exactly zero ends a crossing but cannot start one, so no crossing counts
        // twice. As a is below b here, the division is never by zero.
        if (a < 0 && b >= 0) {
            // From -100 to 300 the line crosses zero a quarter of the way, at i - 1 + 0.25.
            const double t = (i - 1) + a / (a - b);
            if (first < 0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    // The crossings enclose one period fewer than their number: 11 of them over 1000 frames at
    // 44100 Hz give 10 * 44100 / 1000 = 441 Hz.
    return crossings > 1 ? (crossings - 1) * wav.rate / (last - first) : 0.0;
}

int firstAbove(const WavData& wav, int threshold, int from)
{
    for (int i = from; i < wav.frames(); ++i) {
        for (int c = 0; c < wav.channels; ++c) {
            if (std::abs(int(wav.at(i, c))) > threshold)
                return i;
        }
    }
    return -1;
}

int largestStep(const WavData& wav, int channel, int from, int count)
{
    int best = 0;
    // Both samples lie inside the range, so a jump into its first frame is not counted.
    for (int i = from + 1; i < from + count; ++i)
        best = std::max(best, std::abs(int(wav.at(i, channel)) - int(wav.at(i - 1, channel))));
    return best;
}

int flattenedAtFullScale(const WavData& wav, int channel, int from, int count)
{
    int n = 0;
    // The first frame is compared with the one before the range, except at frame 0, which has
    // none.
    for (int i = std::max(from, 1); i < from + count; ++i) {
        const int s = wav.at(i, channel);
        // A run of four full-scale frames adds 3; a jump from 32767 to -32768 adds nothing.
        n += (s == 32767 || s == -32768) && s == wav.at(i - 1, channel);
    }
    return n;
}
