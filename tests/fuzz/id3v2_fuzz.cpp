// ID3v2 tags, as the scan reads them from a song file and the tag editor saves them.
//
// Properties: the texts read are whole Unicode text, trimmed, without NUL, and the BPM
// is one the library holds; the tag reads the same after the inputs before it as on a
// thread that read nothing before (the scan takes frames like the last tags' from
// them); saving the fields read (the file rebuilt with a new ID3v2.4 tag) and reading
// again gives the same fields; and the save leaves every byte that is neither a
// well-formed ID3v2 tag in front nor the ID3v1 tag at the end as it was.

#include "FuzzTarget.h"
#include "SavedTags.h"

#include "library/Genres.h"
#include "library/Id3v2Tag.h"
#include "library/TagFile.h"
#include "library/SongText.h"

#include <QFile>

#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The tag at the start of the file, read the way the scan reads it.
Id3v2Fields readFields(const QString& path)
{
    const int fd = ::open(pathBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    QByteArray head(kHeadBytes, Qt::Uninitialized);
    const ssize_t n = ::pread(fd, head.data(), size_t(head.size()), 0);
    FUZZ_CHECK(n >= 0);
    head.truncate(n);
    const QByteArray file = readAll(path);
    const Id3v2Fields fields = readId3v2(fd, head, file.size() - id3v1Length(file));
    ::close(fd);
    return fields;
}

void checkText(const QString& text)
{
    FUZZ_CHECK(text.isValidUtf16());
    FUZZ_CHECK(!text.contains(QChar(0)));
    FUZZ_CHECK(text == text.trimmed());
}

void checkSame(const Id3v2Fields& a, const Id3v2Fields& b)
{
    FUZZ_CHECK(a.title == b.title);
    FUZZ_CHECK(a.artist == b.artist);
    FUZZ_CHECK(a.album == b.album);
    FUZZ_CHECK(a.genre == b.genre);
    FUZZ_CHECK(a.bpm == b.bpm);
}

void run(FuzzInput input)
{
    const QByteArrayView bytes = fuzzBytes(input);
    const QString path = fuzzScratchDir() + QStringLiteral("/song.mp3");
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes.data(), bytes.size()) == bytes.size());
    }
    const Id3v2Fields read = readFields(path);
    Id3v2Fields alone;
    std::thread([&] { alone = readFields(path); }).join();
    FUZZ_CHECK(read.present == alone.present);
    checkSame(read, alone);
    FUZZ_CHECK(read.present || (read.title.isEmpty() && read.artist.isEmpty() && read.album.isEmpty()));
    for (const QString* text : { &read.title, &read.artist, &read.album, &read.genre })
        checkText(*text);
    FUZZ_CHECK(read.bpm >= 0 && read.bpm <= 999);

    // What the tag editor saves when nothing was changed.
    TagEdit edit { read.title, read.artist, read.album, read.bpm, genreIndexOf(read.genre) };
    if (edit.genreIndex < 0)
        edit.genreName = read.genre;
    FUZZ_CHECK(writeTag(path, edit) == TagWriteResult::Written);

    checkOnlyTagsChanged(bytes, readAll(path));

    checkSame(readFields(path), read);
}

QList<QByteArray> seeds()
{
    const QByteArray audio(300, '\x55');
    const TagEdit full { QStringLiteral("T\u00eftle \u65e5\u672c"), QStringLiteral("Artist"), QStringLiteral("Album"), 128,
                         genreIndexOf(QStringLiteral("Pop")) };
    const TagEdit named { QStringLiteral("x"), QString(), QString(40, QLatin1Char('a')), 0, -1,
                          QStringLiteral("Psytrance Deluxe") };
    const QByteArray fullTag = renderId3v2({}, full);
    return {
        fullTag + audio,
        fullTag + audio + composeTag(blankTag(), full),
        renderId3v2(fullTag, named) + audio,
        renderId3v2({}, named),
        audio + composeTag(blankTag(), full),
    };
}

} // namespace

SPINHALL_FUZZ_TARGET(id3v2, run, seeds);
