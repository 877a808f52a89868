/*
 * Synthesizes a drum pattern sample by sample and turns it into an MP3. renderDrumSong() adds
 * drums, chord and click into one float buffer, and only then applies the gain and clips.
 * makeDrumSongMp3() passes that buffer through a temporary WAV file to the lame program. One noise
 * generator runs through the whole song, so the order of the drum calls is part of what makes the
 * samples repeatable.
 */
#include "support/DrumSong.h"

#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A linear congruential generator: the unsigned arithmetic wraps at 32 bits by definition, so a
// seed gives the same sequence on every platform.
class Noise {
public:
    explicit Noise(int seed)
        : m_state(std::uint32_t(seed) * 2654435761u + 12345u)
    {
    }
    double next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        // Takes the upper 24 bits, as the low bits of such a generator repeat quickly, and maps
        // them to -1 up to just below 1: a state of 0x80000000 gives 0.0.
        return double(m_state >> 8) / double(1u << 24) * 2.0 - 1.0;
    }

private:
    std::uint32_t m_state;
};

void put(std::vector<float>& out, int channels, long frame, double v)
{
    // Adds instead of assigning, so overlapping sounds mix. The caller keeps frame inside the
    // buffer.
    for (int c = 0; c < channels; ++c)
        out[size_t(frame) * size_t(channels) + size_t(c)] += float(v);
}

void kick(std::vector<float>& out, int rate, int channels, long at, long limit)
{
    double phase = 0.0;
    for (long i = 0; i < rate * 3 / 10 && at + i < limit; ++i) {
        const double t = double(i) / rate;
        const double freq = 45.0 + 75.0 * std::exp(-t / 0.03);
        // The pitch falls from 120 Hz towards 45 Hz, so the phase is summed step by step;
        // multiplying the current pitch by t would bend the sweep.
        phase += 2.0 * kPi * freq / rate;
        put(out, channels, at + i, 0.7 * std::exp(-t / 0.07) * std::sin(phase));
    }
}

void snare(std::vector<float>& out, int rate, int channels, long at, long limit, Noise& noise)
{
    for (long i = 0; i < rate / 5 && at + i < limit; ++i) {
        const double t = double(i) / rate;
        const double env = std::exp(-t / 0.045);
        put(out, channels, at + i, env * (0.35 * noise.next() + 0.25 * std::sin(2.0 * kPi * 185.0 * t)));
    }
}

void hat(std::vector<float>& out, int rate, int channels, long at, long limit, Noise& noise)
{
    double last = 0.0;
    // Multiplied before dividing to keep whole numbers exact: 2646 frames at 44100 Hz.
    for (long i = 0; i < rate * 6 / 100 && at + i < limit; ++i) {
        const double t = double(i) / rate;
        const double n = noise.next();
        put(out, channels, at + i, 0.2 * std::exp(-t / 0.012) * (n - last)); // differenced: high
        last = n;
    }
}

} // namespace

std::vector<float> renderDrumSong(const DrumSong& s)
{
    const int rate = s.rate;
    const long head = std::lround(s.head * rate);
    const long music = std::lround(s.music * rate);
    const long end = head + music;
    const long frames = end + std::lround(s.tail * rate);
    std::vector<float> out(size_t(frames) * size_t(s.channels), 0.0f);
    Noise noise(s.seed);

    const double beat = 60.0 / s.bpm;
    for (int k = 0;; ++k) {
        // Each beat is computed from k, so rounding does not add up. At 130 bpm and 44100 Hz beat
        // 13 falls on frame 264600; adding a rounded 20354 each time would give 264602. The loop
        // needs a positive bpm to reach the end.
        const long at = head + std::lround(k * beat * rate);
        if (at >= end)
            break;
        kick(out, rate, s.channels, at, end);
        // k starts at 0, so odd values are beats 2 and 4.
        if (k % 2 == 1)
            snare(out, rate, s.channels, at, end, noise);
        hat(out, rate, s.channels, at, end, noise);
        const long off = head + std::lround((k + 0.5) * beat * rate);
        if (off < end)
            hat(out, rate, s.channels, off, end, noise);
    }
    // The held chord, faded in and out over 3 ms.
    const long ramp = rate * 3 / 1000;
    for (long i = 0; i < music; ++i) {
        const double t = double(i) / rate;
        // At 44100 Hz ramp is 132 frames: the factor is 0 at the first frame, 0.5 at frame 66 and
        // 1 from frame 132, and mirrors this down to 0 at the last.
        const double env = std::min({ 1.0, double(i) / ramp, double(music - 1 - i) / ramp });
        put(out, s.channels, head + i,
            env * (0.06 * std::sin(2.0 * kPi * 110.0 * t) + 0.04 * std::sin(2.0 * kPi * 164.8 * t)));
    }
    if (s.clickAt) {
        const long at = std::lround(*s.clickAt * rate);
        // A click outside the song is dropped. One inside is still subject to the gain below.
        if (at >= 0 && at < frames)
            put(out, s.channels, at, 0.99);
    }
    const double gain = std::pow(10.0, s.gainDb / 20.0);
    // Loud songs are clipped here: at 6 dB the gain is about 2, so peaks above about 0.5 flatten.
    for (float& v : out)
        v = float(std::clamp(double(v) * gain, -1.0, 1.0));
    return out;
}

bool writeWav16(const QString& path, const std::vector<float>& samples, int rate, int channels)
{
    QByteArray b;
    auto u32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&b](std::uint16_t v) {
        b.append(char(v & 0xff));
        b.append(char(v >> 8));
    };
    const std::uint32_t data = std::uint32_t(samples.size() * 2);
    b.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    u32(36 + data);
    b.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(std::uint16_t(channels));
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate * channels * 2));
    u16(std::uint16_t(channels * 2));
    u16(16);
    b.append("data");
    u32(data);
    b.reserve(b.size() + qsizetype(data));
    // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767.
    for (float v : samples)
        u16(std::uint16_t(std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
}

bool encodeMp3(const QString& wavPath, const QString& mp3Path, const QStringList& lameArgs)
{
    QStringList args { QStringLiteral("--quiet") };
    args << lameArgs << wavPath << mp3Path;
    // execute() blocks until lame ends and returns a negative number when it cannot start or
    // crashes, so comparing with 0 covers these too.
    return QProcess::execute(QStringLiteral("lame"), args) == 0 && QFile::exists(mp3Path);
}

QString makeDrumSongMp3(const DrumSong& song, const QString& dir, const QString& name)
{
    const QString wav = dir + QLatin1Char('/') + name + QStringLiteral(".wav");
    const QString mp3 = dir + QLatin1Char('/') + name + QStringLiteral(".mp3");
    const QStringList lameArgs = song.channels == 1 ? QStringList { "-b", "96", "-m", "m" } : QStringList { "-b", "192" };
    const bool ok = writeWav16(wav, renderDrumSong(song), song.rate, song.channels) && encodeMp3(wav, mp3, lameArgs);
    // The WAV goes whether or not the encoding worked.
    QFile::remove(wav);
    return ok ? mp3 : QString();
}
