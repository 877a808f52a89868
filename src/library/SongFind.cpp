/*
 * Finds the songs whose chosen field holds a typed text, and supplies the names, order, widths and
 * cell texts of the result columns. Both sides of a comparison go through the same case folding. A
 * search builds a FindFieldIndex, which lays the chosen field of the whole library end to end, and
 * then looks for the text in that one string. An index kept between searches must pass fits()
 * before find(), because it holds plain pointers to the library's records. findMatches states the
 * same matching rule for a single field.
 */
#include "library/SongFind.h"

#include "library/CSongArray.h"

#include <QByteArrayMatcher>
#include <QStringMatcher>

#include <algorithm>

namespace {

// ASCII letters are folded by arithmetic, 'A' (65) to 'a' (97), which spares the Unicode table
// lookup for the bulk of ordinary text.
char16_t folded(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
}

// Folds one code unit to one code unit, so the length never changes. FindFieldIndex::build relies
// on this: it measures white space on the unfolded field and uses the counts as offsets into the
// folded text.
QString foldedText(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(folded(text[i].unicode()));
    return out;
}

// The text field a type searches (not the BPM, which is a number).
QStringView fieldOf(const CSongRecord& song, FindType type)
{
    switch (type) {
    case FindType::Artist:
        return song.ArtistView();
    case FindType::Genre:
        return song.GenreView();
    case FindType::Album:
        return song.AlbumView();
    case FindType::SongTitle:
    case FindType::Bpm:
        break;
    }
    // A BPM search would also end here and get the file name, so callers must handle FindType::Bpm
    // before calling.
    return song.FileNameView();
}

} // namespace

const std::array<FindTypeInfo, kFindColumnCount>& findTypes()
{
    // The rows must stand in the order of the FindType values, since findTypeInfo uses the type as
    // the index. Each displayOrder holds every column once, the searched one first.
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
    if (text.isEmpty())
        return false;
    const QString needle = foldedText(text);
    if (mode == FindMode::Beginning)
        return foldedText(field).startsWith(needle);
    // Only this mode trims: for the field "  abc" the text "abc" is found anywhere but not at the
    // beginning, where the two spaces count.
    return foldedText(field.trimmed()).contains(needle);
}

// The copy is a record of its own that the caller owns, so it does not depend on the library
// keeping the original.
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
    if (text.isEmpty())
        return {};
    FindFieldIndex index;
    index.build(songs, type);
    std::vector<const CSongRecord*> found;
    index.find(text, mode, found);
    return found;
}

// The address alone would not do: the same array may have changed since, and then m_songs could
// point to records that are gone. The content version catches that.
bool FindFieldIndex::fits(const CSongArray& songs, FindType type) const
{
    return m_bBuilt && m_pSongs == &songs && m_type == type && m_nVersion == songs.ContentVersion();
}

void FindFieldIndex::build(const CSongArray& songs, FindType type)
{
    m_bBuilt = true;
    m_type = type;
    m_pSongs = &songs;
    m_nVersion = songs.ContentVersion();
    const auto n = size_t(songs.GetSize());
    m_songs.assign(songs.begin(), songs.end());
    // One entry more than there are songs: the last holds the end of the text, so m_start[i + 1]
    // is valid for the last song too.
    m_start.resize(n + 1);
    m_lead.resize(n);
    m_trail.resize(n);
    m_text.clear();
    m_latin1.clear();
    std::array<QChar, CSongRecord::kTempoTextMax> buffer;
    // Measured first, so the text is allocated once.
    qsizetype total = 0;
    // A tempo is counted at the full buffer size instead of being formatted twice, so for BPM the
    // total is an upper bound.
    for (const CSongRecord* song : songs)
        total += type == FindType::Bpm ? qsizetype(buffer.size()) : fieldOf(*song, type).size();
    m_text.reserve(total);
    char16_t widest = 0;
    for (size_t i = 0; i < n; ++i) {
        const CSongRecord& song = *m_songs[i];
        const QStringView field = type == FindType::Bpm ? song.TempoText(buffer) : fieldOf(song, type);
        m_start[i] = m_text.size();
        const QStringView trimmed = field.trimmed();
        // A field of nothing but white space counts wholly as leading, which leaves an empty
        // trimmed part that no search can hit.
        const qsizetype lead = trimmed.isEmpty() ? field.size() : trimmed.data() - field.data();
        // A field longer than 65535 characters keeps its white space in the count it
        // cannot hold; such a field is no tag anyone typed.
        m_lead[i] = std::uint16_t(std::min<qsizetype>(lead, 0xFFFF));
        m_trail[i] = std::uint16_t(std::min<qsizetype>(field.size() - lead - trimmed.size(), 0xFFFF));
        const qsizetype at = m_text.size();
        m_text.resize(at + field.size());
        QChar* out = m_text.data() + at;
        for (qsizetype k = 0; k < field.size(); ++k) {
            const char16_t c = folded(field[k].unicode());
            // Taken after folding, because folding can cross the Latin-1 limit: the micro sign
            // 0xB5 becomes 0x3BC, and one such letter keeps the whole index in 16-bit text.
            widest = std::max(widest, c);
            out[k] = QChar(c);
        }
    }
    m_start[n] = m_text.size();
    // Most libraries are written in Latin-1's letters: then the text is kept as bytes,
    // half the memory to search.
    if (widest <= 0xFF) {
        m_latin1 = m_text.toLatin1();
        // The null string is also the flag by which find() knows that the bytes in m_latin1 are
        // the ones to search.
        m_text = QString();
    }
}

// Take "abc" and "cab", kept as "abccab" with starts 0, 3, 6. The text "cc" hits at 2 but would
// end at 4, past the first song's end at 3, so it is no match and the search resumes at 3. The
// text "c" hits at 2, adds the first song, jumps to 3 and adds the second. A song is thus added
// once at most, and in library order.
template <typename Text, typename Matcher>
void FindFieldIndex::findIn(Text all, const Matcher& matcher, qsizetype n,
                            std::vector<const CSongRecord*>& results) const
{
    // One search through the whole text; a hit counts when it lies inside one song's
    // trimmed field, and the search then goes on at the next song.
    const size_t songs = m_songs.size();
    size_t song = 0;
    qsizetype from = 0;
    while (song < songs) {
        const qsizetype hit = matcher.indexIn(all, from);
        if (hit < 0)
            break;
        // Moves on to the song that holds the hit, passing empty fields as well. The hit lies
        // before the last start entry, so song stays in range.
        while (m_start[song + 1] <= hit)
            ++song;
        const qsizetype begin = m_start[song] + m_lead[song];
        const qsizetype end = m_start[song + 1] - m_trail[song];
        if (hit >= begin && hit + n <= end) {
            results.push_back(m_songs[song]);
            from = m_start[++song];
        } else {
            // Goes at least one character on, so the loop ends, and skips the rest of the leading
            // white space when the hit began there.
            from = std::max(hit + 1, std::min(begin, end));
        }
    }
}

void FindFieldIndex::find(const QString& text, FindMode mode, std::vector<const CSongRecord*>& results) const
{
    results.clear();
    if (text.isEmpty() || !m_bBuilt)
        return;
    const QString needle = foldedText(text);
    const qsizetype n = needle.size();
    const bool latin1 = m_text.isNull();
    if (latin1 && std::any_of(needle.begin(), needle.end(), [](QChar c) { return c.unicode() > 0xFF; }))
        return; // a letter no song's field holds
    if (mode == FindMode::Beginning) {
        const QByteArray bytes = latin1 ? needle.toLatin1() : QByteArray();
        for (size_t i = 0; i < m_songs.size(); ++i) {
            // Keeps the slice below inside this song's field; without it the comparison could run
            // into the next song or past the end of the text.
            if (m_start[i + 1] - m_start[i] < n)
                continue;
            if (latin1 ? QByteArrayView(m_latin1).sliced(m_start[i], n) == bytes
                       : QStringView(m_text).sliced(m_start[i], n) == needle)
                results.push_back(m_songs[i]);
        }
        return;
    }
    if (latin1)
        findIn(QByteArrayView(m_latin1), QByteArrayMatcher(needle.toLatin1()), n, results);
    else
        findIn(QStringView(m_text), QStringMatcher(needle, Qt::CaseSensitive), n, results);
}

QString findColumnHeader(int column)
{
    // Indexed by FindColumn, so the order must follow that enum.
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
