#include "library/SongFind.h"

#include "library/CSongArray.h"

namespace {

char16_t folded(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
}

QString foldedText(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(folded(text[i].unicode()));
    return out;
}

// needle is case-folded already; the field is folded character by character as it is
// compared, so nothing is allocated per song.
bool startsWithFolded(QStringView field, QStringView needle)
{
    if (needle.size() > field.size())
        return false;
    for (qsizetype i = 0; i < needle.size(); ++i)
        if (folded(field[i].unicode()) != needle[i].unicode())
            return false;
    return true;
}

bool containsFolded(QStringView field, QStringView needle)
{
    const qsizetype n = needle.size();
    const char16_t first = needle[0].unicode();
    for (qsizetype i = 0; i + n <= field.size(); ++i)
        if (folded(field[i].unicode()) == first && startsWithFolded(field.sliced(i), needle))
            return true;
    return false;
}

bool matchesFolded(QStringView field, QStringView needle, FindMode mode)
{
    if (needle.isEmpty())
        return false;
    return mode == FindMode::Beginning ? startsWithFolded(field, needle) : containsFolded(field.trimmed(), needle);
}

} // namespace

const std::array<FindTypeInfo, kFindColumnCount>& findTypes()
{
    static const std::array<FindTypeInfo, kFindColumnCount> types { {
        { FindType::SongTitle, "Song Title", { 0, 1, 2, 3, 4 } },
        { FindType::Artist, "Artist", { 1, 0, 2, 3, 4 } },
        { FindType::Genre, "Genre", { 2, 0, 1, 3, 4 } },
        { FindType::Bpm, "BPM", { 3, 0, 1, 2, 4 } },
        { FindType::Album, "Album", { 4, 0, 1, 2, 3 } },
    } };
    return types;
}

std::optional<FindTypeInfo> findTypeNamed(const QString& text)
{
    for (const FindTypeInfo& info : findTypes())
        if (text == QLatin1String(info.text))
            return info;
    return std::nullopt;
}

const FindTypeInfo& findTypeInfo(FindType type)
{
    return findTypes()[size_t(type)];
}

bool findMatches(QStringView field, QStringView text, FindMode mode)
{
    return matchesFolded(field, foldedText(text), mode);
}

std::unique_ptr<CSongRecord> findResultCopy(const CSongRecord& song)
{
    auto copy = std::make_unique<CSongRecord>();
    copy->SetFileName(song.GetFileName());
    copy->SetDirectory(song.GetDirectory());
    copy->SetArtist(song.GetArtist());
    copy->SetGenre(song.GetGenre());
    copy->SetBpm(song.GetBpm());
    copy->SetDetectedBpm(song.GetDetectedBpm());
    copy->SetAlbum(song.GetAlbum());
    copy->SetSongId(song.GetSongId());
    return copy;
}

std::vector<const CSongRecord*> findSongs(const CSongArray& songs, const QString& text, FindType type, FindMode mode)
{
    std::vector<const CSongRecord*> results;
    if (text.isEmpty())
        return results;
    const QString needle = foldedText(text);
    std::array<QChar, CSongRecord::kTempoTextMax> buffer;
    for (const CSongRecord* song : songs) {
        bool match = false;
        switch (type) {
        case FindType::SongTitle:
            match = matchesFolded(song->GetFileName(), needle, mode);
            break;
        case FindType::Artist:
            match = matchesFolded(song->GetArtist(), needle, mode);
            break;
        case FindType::Genre:
            match = matchesFolded(song->GetGenre(), needle, mode);
            break;
        case FindType::Bpm:
            match = matchesFolded(song->TempoText(buffer), needle, mode);
            break;
        case FindType::Album:
            match = matchesFolded(song->GetAlbum(), needle, mode);
            break;
        }
        if (match)
            results.push_back(song);
    }
    return results;
}

QString findColumnHeader(int column)
{
    static const std::array<QString, kFindColumnCount> headers {
        QStringLiteral("Song"), QStringLiteral("Artist"), QStringLiteral("Genre"), QStringLiteral("BPM"),
        QStringLiteral("Album"),
    };
    return column >= 0 && column < kFindColumnCount ? headers[size_t(column)] : QString();
}

int findColumnWidth(int column)
{
    return column == kFindSongColumn ? 200 : 80;
}

QString findCellText(const CSongRecord& song, int column)
{
    switch (column) {
    case kFindSongColumn:
        return song.GetFileName();
    case kFindArtistColumn:
        return song.GetArtist();
    case kFindGenreColumn:
        return song.GetGenre();
    case kFindBpmColumn:
        return song.TempoText();
    case kFindAlbumColumn:
        return song.GetAlbum();
    default:
        return QString();
    }
}
