/*
 * Maps file names to song formats, and formats to the words shown for them. The lookups form a
 * chain: the path version drops the folders, the QStringView version cuts the name down to its
 * extension, and the byte version compares that with the extension table. The list of extensions
 * is read from the same table, in table order.
 */
#include "audio/SongFormats.h"

#include <array>

namespace {

struct Extension {
    const char* text; // lower case, no dot
    SongFormat format;
};

constexpr std::array<Extension, 12> kExtensions { {
    { "mp3", SongFormat::Mp3 },
    { "wav", SongFormat::Wav },
    { "wave", SongFormat::Wav },
    { "aif", SongFormat::Aiff },
    { "aiff", SongFormat::Aiff },
    { "aifc", SongFormat::Aiff },
    { "flac", SongFormat::Flac },
    { "ogg", SongFormat::OggVorbis },
    { "oga", SongFormat::OggVorbis },
    { "opus", SongFormat::Opus },
    { "m4a", SongFormat::Mp4 },
    { "mp4", SongFormat::Mp4 },
} };

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

} // namespace

std::optional<SongFormat> songFormatOfName(const char* name, std::size_t length)
{
    // The longest extension has four letters.
    std::size_t dot = length;
    // Looks at no more than the last six characters, which finds extensions of up to five letters.
    // A longer table entry would need this bound and the one in the QStringView version raised
    // together.
    for (std::size_t i = length; i > 0 && length - i <= 5; --i) {
        if (name[i - 1] == '.') {
            dot = i - 1;
            break;
        }
    }
    // A name that is only an extension (".mp3") is a hidden file, not a song.
    if (dot == length || dot == 0)
        return std::nullopt;
    const std::size_t n = length - dot - 1;
    for (const Extension& e : kExtensions) {
        std::size_t i = 0;
        while (i < n && e.text[i] != '\0' && asciiLower(name[dot + 1 + i]) == e.text[i])
            ++i;
        // Both texts must end at the same place: "wave" runs past the entry "wav" after three
        // letters, and "mp" stops short of "mp3".
        if (i == n && e.text[i] == '\0')
            return e.format;
    }
    return std::nullopt;
}

std::optional<SongFormat> songFormatOfName(QStringView fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Covers a name without a dot (-1) and one that starts with its only dot (0).
    if (dot <= 0 || fileName.size() - dot > 6)
        return std::nullopt;
    const QByteArray ext = fileName.mid(dot).toLatin1();
    // The byte version refuses a name whose dot comes first, so a one-letter base name is put in
    // front.
    const QByteArray name = "x" + ext;
    return songFormatOfName(name.constData(), std::size_t(name.size()));
}

std::optional<SongFormat> songFormatOfPath(const QString& path)
{
    // Without a slash the index is -1, and mid(0) keeps the whole path.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return songFormatOfName(QStringView(path).mid(slash + 1));
}

QString songFormatName(SongFormat format)
{
    switch (format) {
    case SongFormat::Mp3:
        return QStringLiteral("MP3");
    case SongFormat::Wav:
        return QStringLiteral("WAV");
    case SongFormat::Aiff:
        return QStringLiteral("AIFF");
    case SongFormat::Flac:
        return QStringLiteral("FLAC");
    case SongFormat::OggVorbis:
        return QStringLiteral("Ogg Vorbis");
    case SongFormat::Opus:
        return QStringLiteral("Opus");
    case SongFormat::Mp4:
        break;
    }
    return QStringLiteral("MP4 audio");
}

QString songFormatWithArticle(SongFormat format)
{
    switch (format) {
    case SongFormat::Wav:
    case SongFormat::Flac:
        return QStringLiteral("a ") + songFormatName(format);
    default:
        break;
    }
    return QStringLiteral("an ") + songFormatName(format);
}

QStringList songFileExtensions()
{
    QStringList list;
    for (const Extension& e : kExtensions)
        list.append(QString::fromLatin1(e.text));
    return list;
}
