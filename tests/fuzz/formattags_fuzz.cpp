// The tags of every format but MP3, read by the scan and written by the tag editor
// through TagLib: Vorbis comments (FLAC, Ogg Vorbis, Opus), MP4 atoms, WAV's ID3v2 chunk
// and INFO list, AIFF's ID3v2 chunk.  The first byte of the input chooses the format;
// the rest is the file.
//
// Properties: the texts read are trimmed, without NUL, the BPM and the year within the
// library's ranges; a write either succeeds or leaves every byte of the file as it was;
// after a write that succeeds the editor's fields read back, and a song that decoded
// before decodes to the same audio, the whole song through.

#include "FuzzTarget.h"

#include "audio/AudioSource.h"
#include "library/Genres.h"
#include "library/TagFile.h"
#include "support/SongFiles.h"

#include <QFile>

#include <array>
#include <vector>

namespace {

constexpr std::array<SongFormat, 6> kFormats { SongFormat::Wav, SongFormat::Aiff, SongFormat::Flac,
                                               SongFormat::OggVorbis, SongFormat::Opus, SongFormat::Mp4 };

QByteArray readBack(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The whole song's frames, or nothing when it does not decode.
std::vector<float> decodedAudio(const QString& path)
{
    std::vector<float> frames;
    const auto source = openAudioSource(path);
    if (!source)
        return frames;
    std::vector<float> block(4096 * source->info().channels);
    while (const std::int64_t n = source->read(block.data(), 4096))
        frames.insert(frames.end(), block.begin(), block.begin() + n * source->info().channels);
    return frames;
}

bool clean(const QString& text)
{
    return text == text.trimmed() && !text.contains(QChar(0));
}

void run(FuzzInput input)
{
    if (input.empty())
        return;
    SongFileSpec spec;
    spec.format = kFormats[input[0] % kFormats.size()];
    const QString name = QStringLiteral("song.") + songFileExtension(spec);
    const QString path = fuzzScratchDir() + QLatin1Char('/') + name;
    const QByteArray body(reinterpret_cast<const char*>(input.data()) + 1, qsizetype(input.size() - 1));
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(body) == body.size());
    }

    const auto song = readSongFile(fuzzScratchDir() + QLatin1Char('/'), name);
    for (const QString& text : { song->GetTitle(), song->GetArtist(), song->GetAlbum(), song->GetGenre() })
        FUZZ_CHECK(clean(text));
    FUZZ_CHECK(song->GetBpm() >= 0 && song->GetBpm() <= 999);
    FUZZ_CHECK(song->GetYear() >= 0 && song->GetYear() <= 9999);

    const std::vector<float> audio = decodedAudio(path);
    TagEdit edit;
    edit.title = QStringLiteral("Fuzzed \u266B");
    edit.artist = song->GetArtist();
    edit.album = QStringLiteral("Album");
    edit.bpm = 123;
    edit.genreIndex = genreIndexOf(QStringLiteral("House"));
    const TagWriteResult result = writeTag(path, edit);
    if (result != TagWriteResult::Written) {
        FUZZ_CHECK(readBack(path) == body);
        return;
    }
    const auto edited = readSongFile(fuzzScratchDir() + QLatin1Char('/'), name);
    FUZZ_CHECK(edited->GetTitle() == edit.title);
    FUZZ_CHECK(edited->GetBpm() == 123);
    FUZZ_CHECK(edited->GetGenre() == QStringLiteral("House"));
    if (!audio.empty())
        FUZZ_CHECK(decodedAudio(path) == audio);
}

QList<QByteArray> seeds()
{
    QList<QByteArray> out;
    for (std::size_t i = 0; i < kFormats.size(); ++i) {
        SongFileSpec spec { kFormats[i], SampleCoding::Pcm16, 8000, 1, 1000 };
        if (spec.format == SongFormat::OggVorbis || spec.format == SongFormat::Opus || spec.format == SongFormat::Mp4)
            spec.coding = SampleCoding::Lossy;
        const QString path = fuzzScratchDir() + QStringLiteral("/seed.") + songFileExtension(spec);
        if (!writeSongFile(path, spec, sineSignal(440, spec.rate)))
            continue;
        TagEdit edit;
        edit.title = QStringLiteral("Seed");
        edit.artist = QStringLiteral("Artist");
        edit.bpm = 128;
        writeTag(path, edit);
        out.append(QByteArray(1, char(i)) + readBack(path));
    }
    return out;
}

} // namespace

SPINHALL_FUZZ_TARGET(formattags, run, seeds);
