// ID3v1 tags, as the scan reads them and the tag editor writes them.
//
// Property: writing back the details read from a tag reproduces them (the year and any
// genre byte outside the table included), and a tag write touches nothing but the tags:
// every byte that is neither a well-formed ID3v2 tag in front nor the ID3v1 tag stays as
// it was, whatever the file begins with.

#include "FuzzTarget.h"
#include "SavedTags.h"

#include "library/Genres.h"
#include "library/Id3v1.h"
#include "library/TagFile.h"

#include <QFile>

namespace {

TagEdit editOf(const Id3v1Tag& tag)
{
    return TagEdit { tag.title, tag.artist, tag.album, tag.bpm, tag.genre.isEmpty() ? -1 : genreIndexOf(tag.genre) };
}

void checkSame(const Id3v1Tag& a, const Id3v1Tag& b)
{
    FUZZ_CHECK(a.title == b.title);
    FUZZ_CHECK(a.artist == b.artist);
    FUZZ_CHECK(a.album == b.album);
    FUZZ_CHECK(a.bpm == b.bpm);
    FUZZ_CHECK(a.year == b.year);
    FUZZ_CHECK(a.genre == b.genre);
}

void run(FuzzInput input)
{
    const QByteArrayView bytes = fuzzBytes(input);
    const QByteArrayView last = bytes.size() >= kTagSize ? bytes.last(kTagSize) : QByteArrayView();
    const Id3v1Tag tag = parseId3v1(last);
    FUZZ_CHECK(tag.bpm >= 0 && tag.bpm <= 999);
    FUZZ_CHECK(tag.year >= 0 && tag.year <= 9999);
    if (tag.present) {
        const QByteArray again = composeTag(last, editOf(tag));
        FUZZ_CHECK(again.size() == kTagSize);
        FUZZ_CHECK(again.sliced(TagOffset::Year, TagOffset::YearWidth) == last.sliced(TagOffset::Year, TagOffset::YearWidth));
        checkSame(parseId3v1(again), tag);
    }

    // The same through a file on disk.
    const QString path = fuzzScratchDir() + QStringLiteral("/song.mp3");
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes.data(), bytes.size()) == bytes.size());
    }
    const TagEdit edit = editOf(tag);
    FUZZ_CHECK(writeTag(path, edit) == TagWriteResult::Written);
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    checkOnlyTagsChanged(bytes, after);
    if (wellFormedId3v2Length(bytes) == 0) // nothing asks for an ID3v2 tag: only the ID3v1 tag changes
        FUZZ_CHECK(after.size() == bytes.size() - id3v1Length(bytes) + kTagSize);
    const Id3v1Tag written = parseId3v1(QByteArrayView(after).last(kTagSize));
    FUZZ_CHECK(written.present);
    FUZZ_CHECK(written.title == tag.title && written.artist == tag.artist && written.album == tag.album);
    FUZZ_CHECK(written.bpm == tag.bpm && written.genre == tag.genre);
}

QList<QByteArray> seeds()
{
    const QByteArray audio(400, '\x55');
    TagEdit full { QStringLiteral("Title"), QStringLiteral("Artist \u00e9"), QStringLiteral("Album"), 128,
                   genreIndexOf(QStringLiteral("Pop")) };
    TagEdit longest { QString(30, QLatin1Char('t')), QString(30, QLatin1Char('a')), QString(30, QLatin1Char('l')), 999, 0 };
    return {
        audio,
        audio + composeTag(blankTag(), {}),
        audio + composeTag(blankTag(), full),
        audio + composeTag(blankTag(), longest),
        composeTag(blankTag(), full),
    };
}

} // namespace

SPINHALL_FUZZ_TARGET(id3v1, run, seeds);
