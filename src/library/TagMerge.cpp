/*
 * Reconciles what a song's ID3v1 and ID3v2 tags say into the single set of fields the library
 * keeps, and turns raw ID3v2 genre and tempo text into usable values. applyTags drives the merge:
 * the texts go through mergedText, the genre through mergedGenre, and the results are set on the
 * record. No function here keeps state, so they can be called in any order.
 */
#include "library/TagMerge.h"

#include "library/CSongRecord.h"
#include "library/Genres.h"
#include "library/SongText.h"

#include <cmath>

namespace {

// What an ID3v1 field holds of text after our tag editor wrote it.
QString id3v1FormOf(const QString& text)
{
    return tagFieldText(latin1Form(text).left(TagOffset::TextWidth));
}

bool isDecimal(QStringView text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // The loop passes an empty text, so it is turned down here.
    return !text.isEmpty();
}

// A genre number as the table names it; empty for none.
QString genreOfNumber(QStringView digits)
{
    bool ok = false;
    // A run of digits too long for an int clears ok and so names no genre.
    const int n = digits.toInt(&ok);
    return ok ? genreName(n) : QString();
}

} // namespace

QString mergedText(const QString& id3v1, const QString& id3v2)
{
    if (id3v2.isEmpty() || id3v1 == id3v2)
        return id3v1;
    // An ID3v1 title holding just the first 30 characters of a 45-character ID3v2 title equals the
    // cut form, so the long one is returned; one differing character keeps the ID3v1 title.
    if (id3v1.isEmpty() || id3v1 == id3v1FormOf(id3v2))
        return id3v2;
    return id3v1;
}

QString mergedGenre(const QString& id3v1, const QString& id3v2)
{
    if (id3v2.isEmpty() || id3v1 == id3v2)
        return id3v1;
    // "Other" gives way only to a name the table lacks. Against "Rock", which the table has,
    // "Other" stays as a real difference between the tags.
    if (id3v1.isEmpty() || (genreIndexOf(id3v2) < 0 && id3v1 == genreName(kOtherGenre)))
        return id3v2;
    return id3v1;
}

void applyTags(CSongRecord& song, const Id3v1Tag& v1, const Id3v2Fields& v2)
{
    song.SetTitle(mergedText(v1.title, v2.title));
    song.SetArtist(mergedText(v1.artist, v2.artist));
    song.SetAlbum(mergedText(v1.album, v2.album));
    song.SetYear(v1.year);
    song.SetBpm(v1.bpm > 0 ? v1.bpm : v2.bpm);
    song.SetGenre(mergedGenre(v1.genre, v2.genre));
}

QString genreFromId3v2(const QStringList& values)
{
    for (const QString& value : values) {
        QString text = value.trimmed();
        // "(13)", "(RX)", "(13)Pop": a code in brackets, perhaps a name after it.
        if (const qsizetype close = text.indexOf(QLatin1Char(')')); text.startsWith(QLatin1Char('(')) && close > 1) {
            // "(13)Pop" has close = 3, so code is "13" and rest is "Pop". Brackets around anything
            // else, as in "(Live) Set", leave the text whole.
            const QString code = text.mid(1, close - 1);
            const QString rest = text.mid(close + 1).trimmed();
            if (isDecimal(code) || code == QLatin1String("RX") || code == QLatin1String("CR")) {
                if (!rest.isEmpty())
                    text = rest; // the name says it
                else if (code == QLatin1String("RX"))
                    return QStringLiteral("Remix");
                else if (code == QLatin1String("CR"))
                    return QStringLiteral("Cover");
                else
                    text = code;
            }
        }
        if (text.isEmpty())
            continue;
        if (isDecimal(text)) {
            if (const QString name = genreOfNumber(text); !name.isEmpty())
                return name;
            // A number without a table entry does not end the search; the next value gets its
            // turn.
            continue;
        }
        const int index = genreIndexByName(text);
        return index >= 0 ? genreName(index) : text;
    }
    return QString();
}

std::int32_t bpmFromTbpm(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    const double rounded = std::round(value);
    // The range applies after rounding: "0.5" gives 1, while "999.5" becomes 1000 and gives 0.
    return rounded >= 1 && rounded <= 999 ? std::int32_t(rounded) : 0;
}

bool editNeedsId3v2(const TagEdit& edit)
{
    return !isLatin1Text(edit.title) || !isLatin1Text(edit.artist) || !isLatin1Text(edit.album)
        || (edit.genreIndex < 0 && !edit.genreName.isEmpty());
}
