/*
 * Maps genre numbers to names and back over one fixed table, and lists that table alphabetically
 * for a combo box. A name's position in the table is its number, so inserting, removing or
 * reordering entries would change what stored genre bytes mean. The sorted list carries each
 * name's index along, and the model is filled from that list, since a row's position no longer
 * tells the index.
 */
#include "library/Genres.h"

#include <QStandardItemModel>

#include <algorithm>
#include <array>

namespace {

// Spellings as the tags' readers have always shown them ("Psychadelic" included).
constexpr std::array<const char*, kGenreCount> kGenres = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal",
    "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip",
    "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk",
    "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk",
    "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi",
    "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk",
    "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic", "Bluegrass",
    "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock",
    "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera",
    "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam", "Club",
    "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock",
    "Drum Solo", "Acapella", "Euro-House", "Dance Hall", "Undefined", "Undefined",
};

} // namespace

QString genreName(int index)
{
    // Any genre byte may be passed unchecked: 255, which a blank tag holds, gives an empty name
    // instead of a read past the table.
    if (index < 0 || index >= kGenreCount)
        return QString();
    return QString::fromLatin1(kGenres[size_t(index)]);
}

int genreIndexOf(const QString& name)
{
    if (name.isEmpty())
        return -1;
    // Scanning upwards gives a repeated name its lowest index: "Undefined" gives 126, not 127.
    for (int i = 0; i < kGenreCount; ++i) {
        if (name == QLatin1String(kGenres[size_t(i)]))
            return i;
    }
    return -1;
}

int genreIndexByName(const QString& name)
{
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < kGenreCount; ++i) {
        // Only letter case is forgiven: "hip-hop" finds 7, while "hip hop" finds nothing and gives
        // -1.
        if (name.compare(QLatin1String(kGenres[size_t(i)]), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QList<GenreEntry> sortedGenreEntries()
{
    QList<GenreEntry> entries;
    entries.reserve(kGenreCount);
    for (int i = 0; i < kGenreCount; ++i)
        entries.append({ genreName(i), i });
    // A stable sort keeps the two "Undefined" entries in index order, 126 before 127; std::sort
    // would not promise that.
    std::stable_sort(entries.begin(), entries.end(), [](const GenreEntry& a, const GenreEntry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

void FillGenreList(QStandardItemModel& model)
{
    model.clear();
    for (const GenreEntry& entry : sortedGenreEntries()) {
        auto* item = new QStandardItem(entry.name);
        // The row differs from the index, so a selection must be read from this data: row 0 is
        // "Acapella", whose index is 123.
        item->setData(entry.index, Qt::UserRole);
        model.appendRow(item);
    }
}
