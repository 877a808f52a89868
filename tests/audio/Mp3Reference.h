#pragma once
// Reference material for the decoder tests: a whole song decoded by plain libmpg123 in
// gapless mode, without any of the engine's code, small PCM measurements, test files.

#include <QFile>
#include <QString>

#include <mpg123.h>

#include <cmath>
#include <cstdint>
#include <vector>

struct ReferencePcm {
    long rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples; // interleaved

    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};

inline ReferencePcm decodeReference(const QString& path)
{
    ReferencePcm pcm;
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    mpg123_format_none(h);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(h, QFile::encodeName(path).constData()) == MPG123_OK) {
        int encoding = 0;
        mpg123_getformat(h, &pcm.rate, &pcm.channels, &encoding);
        std::vector<unsigned char> block(16384);
        for (;;) {
            size_t done = 0;
            const int result = mpg123_read(h, block.data(), block.size(), &done);
            const auto* s = reinterpret_cast<const std::int16_t*>(block.data());
            pcm.samples.insert(pcm.samples.end(), s, s + done / 2);
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
                break;
        }
        mpg123_close(h);
    }
    mpg123_delete(h);
    return pcm;
}

// Writes bytes to a new file at path (a damaged song, a text posing as one).
inline void writeTestFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Root mean square of 16-bit samples, 0..1 of full scale.
inline double rms(const std::int16_t* samples, std::size_t n)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        sum += double(samples[i]) * samples[i];
    return n ? std::sqrt(sum / double(n)) / 32768.0 : 0.0;
}
