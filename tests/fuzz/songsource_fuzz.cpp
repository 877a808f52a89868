// The decoders of every format but MP3, opened from a real file as the channels and the
// analysis open them: libsndfile (WAV, AIFF, FLAC, Ogg Vorbis, Opus) and FFmpeg (MP4
// audio, AAC and ALAC).  The first byte of the input chooses the format (the name's
// extension); the rest is the file.
//
// Properties: a song that opens has a rate and one or two channels, and a length;
// reads never give more frames than asked nor, all together, more than the length; a
// seek anywhere, even past the end, leaves reads within the length; the channels'
// decoder over the same file has a format a card can play and fills whatever it is
// asked for.

#include "FuzzTarget.h"

#include "audio/AudioSource.h"
#include "audio/SongDecoder.h"
#include "platform/Messages.h"
#include "support/SongFiles.h"

#include <QFile>

#include <array>
#include <vector>

namespace {

// Frames read per input at most: a header may claim hours.
constexpr std::int64_t kMaxFrames = 200000;

constexpr std::array<SongFormat, 6> kFormats { SongFormat::Wav, SongFormat::Aiff, SongFormat::Flac,
                                               SongFormat::OggVorbis, SongFormat::Opus, SongFormat::Mp4 };

QString writeInput(SongFormat format, FuzzInput body)
{
    SongFileSpec spec;
    spec.format = format;
    const QString path = fuzzScratchDir() + QStringLiteral("/song.") + songFileExtension(spec);
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate)
               && f.write(reinterpret_cast<const char*>(body.data()), qint64(body.size())) == qint64(body.size()));
    return path;
}

std::int64_t readUpTo(AudioSource& source, std::int64_t limit)
{
    std::vector<float> block(4096 * 2);
    std::int64_t total = 0;
    while (total < limit) {
        const std::int64_t want = std::min<std::int64_t>(4096, limit - total);
        const std::int64_t got = source.read(block.data(), want);
        FUZZ_CHECK(got >= 0 && got <= want);
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

void run(FuzzInput input)
{
    if (input.empty())
        return;
    const SongFormat format = kFormats[input[0] % kFormats.size()];
    const QString path = writeInput(format, input.subspan(1));

    const auto source = openAudioSource(path, format);
    if (source) {
        const AudioSource::Info& info = source->info();
        FUZZ_CHECK(info.rate > 0);
        FUZZ_CHECK(info.channels == 1 || info.channels == 2);
        FUZZ_CHECK(info.fileChannels >= info.channels);
        FUZZ_CHECK(info.lengthFrames > 0);
        const std::int64_t read = readUpTo(*source, kMaxFrames);
        FUZZ_CHECK(read <= info.lengthFrames);
        for (const std::int64_t at : { info.lengthFrames / 2, info.lengthFrames, info.lengthFrames + 1000 }) {
            if (source->seek(at))
                FUZZ_CHECK(readUpTo(*source, 4096) <= std::max<std::int64_t>(0, info.lengthFrames - std::min(at, info.lengthFrames)));
        }
    }

    ScriptedMessages messages;
    const auto decoder = openSongDecoder(path, messages);
    const bool playable = source && source->info().lengthMs() > 0
        && PcmFormat { source->info().rate, 16, source->info().channels }.isValid();
    FUZZ_CHECK(decoder->IsOpen() == playable);
    if (!decoder->IsOpen())
        return;
    const auto pcm = decoder->GetFormat();
    FUZZ_CHECK(pcm && pcm->isValid());
    const PcmBytes block = decoder->GetBlockSize();
    FUZZ_CHECK(block > 0 && block % pcm->blockAlign() == 0);
    std::vector<unsigned char> buffer(3 * block);
    FUZZ_CHECK(decoder->Seek(decoder->GetDurationMs() / 3) == 0);
    FUZZ_CHECK(decoder->ReadBlocks(buffer.data(), 3) <= 3);
}

QList<QByteArray> seeds()
{
    QList<QByteArray> out;
    struct Seed {
        std::size_t formatIndex;
        SongFileSpec spec;
    };
    const Seed specs[] = {
        { 0, { SongFormat::Wav, SampleCoding::Pcm16, 8000, 2, 400 } },
        { 0, { SongFormat::Wav, SampleCoding::Float, 44100, 6, 300 } },
        { 1, { SongFormat::Aiff, SampleCoding::Pcm24, 22050, 1, 400 } },
        { 2, { SongFormat::Flac, SampleCoding::Pcm16, 44100, 2, 2000 } },
        { 3, { SongFormat::OggVorbis, SampleCoding::Lossy, 8000, 1, 2000 } },
        { 4, { SongFormat::Opus, SampleCoding::Lossy, 8000, 1, 2000 } },
        { 5, { SongFormat::Mp4, SampleCoding::Lossy, 8000, 1, 3000 } },
        { 5, { SongFormat::Mp4, SampleCoding::Alac, 8000, 2, 1000 } },
    };
    for (const Seed& s : specs) {
        const QString path = fuzzScratchDir() + QStringLiteral("/seed.") + songFileExtension(s.spec);
        if (!writeSongFile(path, s.spec, sineSignal(440, s.spec.rate)))
            continue;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out.append(QByteArray(1, char(s.formatIndex)) + f.readAll());
    }
    return out;
}

} // namespace

SPINHALL_FUZZ_TARGET(songsource, run, seeds);
