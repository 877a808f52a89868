/*
 * Converts between the 128-byte ID3v1 block and its fields, in memory only. Reading slices out
 * each fixed-width field, cuts it at its end and turns it into text or a number. Writing lays the
 * edited fields over the old block, so bytes it does not touch, such as the year, survive. The
 * tempo travels in the comment field, so composeTag and bpmFromComment must agree on its form.
 */
#include "library/Id3v1.h"

#include "library/Genres.h"
#include "library/SongText.h"

#include <cstring>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

QByteArrayView fieldBytes(QByteArrayView field)
{
    // The cut comes before the trimming, so blanks ahead of the 0 byte go too. The result is a
    // view into field and lives no longer than its bytes.
    const qsizetype nul = field.indexOf('\0');
    QByteArrayView text = nul < 0 ? field : field.first(nul);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

void putText(QByteArray& tag, int offset, int width, QByteArrayView text)
{
    const qsizetype n = std::min<qsizetype>(text.size(), width);
    if (n > 0)
        std::memcpy(tag.data() + offset, text.data(), size_t(n));
    // Zeroing the rest of the field keeps the tail of a longer old text from showing after a
    // shorter new one.
    std::memset(tag.data() + offset + n, 0, size_t(width - n));
}

} // namespace

QString tagFieldText(QByteArrayView field)
{
    return id3v1Text(fieldBytes(field));
}

std::int32_t leadingNumber(QByteArrayView text)
{
    std::int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Fields are at most a few digits wide; no overflow is possible.
        value = value * 10 + (c - '0');
    }
    return value;
}

std::int32_t bpmFromComment(QByteArrayView comment)
{
    if (comment.isEmpty() || comment.front() != '!')
        return 0;
    // first() must not be asked for more bytes than exist: "!12" has only 2 after the mark, and a
    // lone "!" leaves none and gives 0.
    return leadingNumber(comment.sliced(1).first(std::min<qsizetype>(3, comment.size() - 1)));
}

Id3v1Tag parseId3v1(QByteArrayView tag)
{
    Id3v1Tag out;
    if (tag.size() != kTagSize || !tag.startsWith("TAG"))
        return out;
    using namespace TagOffset;
    out.present = true;
    out.title = tagFieldText(tag.sliced(Title, TextWidth));
    out.artist = tagFieldText(tag.sliced(Artist, TextWidth));
    out.album = tagFieldText(tag.sliced(Album, TextWidth));
    out.year = leadingNumber(fieldBytes(tag.sliced(Year, YearWidth)));
    out.bpm = bpmFromComment(fieldBytes(tag.sliced(Comment, TextWidth)));
    out.genre = genreName(static_cast<unsigned char>(tag[Genre]));
    return out;
}

QByteArray blankTag()
{
    QByteArray tag(kTagSize, '\0');
    std::memcpy(tag.data(), "TAG", 3);
    // A zero here would read as "Blues", the table's first entry.
    tag[TagOffset::Genre] = char(0xFF);
    return tag;
}

QByteArray composeTag(QByteArrayView base, const TagEdit& edit)
{
    using namespace TagOffset;
    QByteArray tag = base.size() == kTagSize ? base.toByteArray() : blankTag();
    std::memcpy(tag.data(), "TAG", 3);
    putText(tag, Title, TextWidth, latin1Form(edit.title));
    putText(tag, Artist, TextWidth, latin1Form(edit.artist));
    putText(tag, Album, TextWidth, latin1Form(edit.album));
    // 128 is stored as "!128"; a BPM of 0 is stored as "!0", which reads back as 0.
    putText(tag, Comment, TextWidth, "!" + QByteArray::number(edit.bpm));
    if (edit.genreIndex >= 0 && edit.genreIndex < kGenreCount)
        tag[Genre] = char(edit.genreIndex);
    else if (!edit.genreName.isEmpty())
        tag[Genre] = char(kOtherGenre);
    return tag;
}
