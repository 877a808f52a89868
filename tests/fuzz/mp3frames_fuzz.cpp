// The MP3 frame walk of the song analyzer: frame headers, Xing/Info/VBRI, ID3v2 in
// front, ID3v1 and APE at the end, junk between frames.
//
// Properties: every header the parser accepts describes a frame a walk can step over
// (a size within what MPEG allows, a known rate and frame length); and an ID3v2 tag put
// in front of the bytes changes nothing the analyzer says, wherever its reads fall.

#include "FuzzTarget.h"

#include "audio/Mp3Frames.h"
#include "audio/SongAnalyzer.h"

#include <QBuffer>
#include <QFile>

#ifndef SPINHALL_FIXTURES_DIR
#error "SPINHALL_FIXTURES_DIR must name the folder of the build's MP3 fixtures"
#endif

namespace {

std::optional<SongAnalysis> analyze(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return analyzeSong(buffer);
}

// A tag of n bytes (after its 10-byte header) that the analyzer must skip.
QByteArray id3v2Tag(std::uint32_t n)
{
    QByteArray tag("ID3\x03\x00\x00", 6);
    for (int shift = 21; shift >= 0; shift -= 7)
        tag += char((n >> shift) & 0x7f);
    return tag + QByteArray(qsizetype(n), '\0');
}

void run(FuzzInput input)
{
    for (std::size_t i = 0; i + 4 <= input.size(); ++i) {
        const auto h = parseMp3FrameHeader(input.subspan(i, 4));
        if (!h)
            continue;
        FUZZ_CHECK(h->frameBytes >= 24 && h->frameBytes <= 2881);
        FUZZ_CHECK(h->samplesPerFrame == 384 || h->samplesPerFrame == 576 || h->samplesPerFrame == 1152);
        FUZZ_CHECK(h->sampleRate >= 8000 && h->sampleRate <= 48000);
        if (i + h->frameBytes <= input.size())
            (void)parseMp3StreamTag(*h, input.subspan(i, h->frameBytes));
    }
    (void)id3v2TagSize(input);

    const QByteArray bytes = fuzzBytes(input).toByteArray();
    const auto plain = analyze(bytes);
    // An odd size, so that the analyzer's reads fall across other boundaries.
    const auto tagged = analyze(id3v2Tag(4093) + bytes);
    FUZZ_CHECK(plain.has_value() == tagged.has_value());
    if (plain) {
        FUZZ_CHECK(plain->lengthMs == tagged->lengthMs);
        FUZZ_CHECK(plain->fromInfoHeader == tagged->fromInfoHeader);
    }
}

QByteArray fixture(const char* name, qsizetype maxBytes)
{
    QFile f(QStringLiteral(SPINHALL_FIXTURES_DIR "/%1.mp3").arg(QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.read(maxBytes) : QByteArray();
}

QList<QByteArray> seeds()
{
    // MP3 files are made by the build's encoder; the starts of a few are enough.
    return {
        fixture("short_stereo_44k", 4096),     // whole: Info header, a few frames
        fixture("tone300_mono_8k", 4096),      // MPEG-2.5
        fixture("tone440_mono_22k", 4096),     // MPEG-2
        fixture("ramp_stereo_44k_vbr", 6000),  // VBR, cut short of its Xing count
        fixture("tone440_id3v2_44k", 4096),    // an ID3v2 tag in front
    };
}

} // namespace

SPINHALL_FUZZ_TARGET(mp3frames, run, seeds);
