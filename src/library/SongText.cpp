#include "library/SongText.h"

#include <QStringDecoder>

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr qsizetype kMarkSize = 3;

bool startsWithMarkCharacters(QStringView text)
{
    return text.size() >= kMarkSize && text[0].unicode() == 0xEF && text[1].unicode() == 0xBB
        && text[2].unicode() == 0xBF;
}

// Valid UTF-8 as text, keeping a byte-order mark at its start as U+FEFF (so that the
// text's UTF-8 bytes are again exactly these bytes).
QString exactUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// Stand-ins for characters outside Latin-1 whose decomposition gives nothing usable.
struct StandIn {
    char16_t c;
    const char* text;
};
constexpr StandIn kStandIns[] = {
    { 0x0110, "D" },  { 0x0111, "d" },  { 0x0126, "H" },  { 0x0127, "h" },  { 0x0131, "i" },  { 0x0141, "L" },
    { 0x0142, "l" },  { 0x0152, "OE" }, { 0x0153, "oe" }, { 0x0166, "T" },  { 0x0167, "t" },  { 0x0192, "f" },
    { 0x2010, "-" },  { 0x2011, "-" },  { 0x2012, "-" },  { 0x2013, "-" },  { 0x2014, "-" },  { 0x2015, "-" },
    { 0x2018, "'" },  { 0x2019, "'" },  { 0x201A, "'" },  { 0x201B, "'" },  { 0x201C, "\"" }, { 0x201D, "\"" },
    { 0x201E, "\"" }, { 0x2022, "*" },  { 0x2026, "..." }, { 0x2032, "'" }, { 0x2033, "\"" }, { 0x20AC, "EUR" },
    { 0x2122, "TM" },
};

void appendNearest(QByteArray& out, char32_t c)
{
    for (const StandIn& s : kStandIns) {
        if (s.c == c) {
            out += s.text;
            return;
        }
    }
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    QByteArray base;
    for (QChar d : decomposed) {
        if (d.category() == QChar::Mark_NonSpacing || d.category() == QChar::Mark_Enclosing)
            continue;
        if (d.unicode() > 0xFF) {
            out += '?';
            return;
        }
        base += char(d.unicode());
    }
    out += base.isEmpty() ? QByteArray("?") : base;
}

} // namespace

bool isLatin1Text(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

QByteArray latin1Form(QStringView text)
{
    if (isLatin1Text(text))
        return text.toLatin1();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u <= 0xFF) {
            out += char(u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            appendNearest(out, QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            ++i;
        } else {
            appendNearest(out, u);
        }
    }
    return out;
}

bool needsUtf8Form(QStringView text)
{
    if (!isLatin1Text(text))
        return true;
    if (!startsWithMarkCharacters(text))
        return false;
    // Latin-1 bytes beginning with the mark stay Latin-1 unless a reader would take them
    // for the UTF-8 form of another text.  The question is about a shorter text each
    // time, so it ends.
    return tagTextFromBytes(text.toLatin1()) != text;
}

QByteArray tagTextBytes(QStringView text)
{
    if (!needsUtf8Form(text))
        return text.toLatin1();
    return QByteArray(kUtf8Mark, kMarkSize) + text.toUtf8();
}

QString tagTextFromBytes(QByteArrayView bytes)
{
    if (bytes.startsWith(QByteArrayView(kUtf8Mark, kMarkSize))) {
        const QByteArrayView rest = bytes.sliced(kMarkSize);
        if (rest.isValidUtf8()) {
            QString text = exactUtf8(rest);
            if (needsUtf8Form(text))
                return text;
        }
    }
    return QString::fromLatin1(bytes);
}
