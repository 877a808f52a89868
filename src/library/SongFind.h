#pragma once
// The find dialog's search, without the dialog: every library song (whatever the
// directory filter shows) whose chosen field holds the typed text, as private copies in
// library order.
//
// The fields: "Song Title" searches the file name (not the tag's title), "Artist",
// "Genre" and "Album" their texts, "BPM" the tempo as the lists show it (a given BPM as
// "%d", a detected one with two decimals).  The result
// columns are "Song", "Artist", "Genre", "BPM", "Album"; each search type puts its own
// column first.
//
// A library of 100,000 songs is searched on every keystroke: the results model keeps the
// searched field of every song folded in one string (FindFieldIndex) from one keystroke
// to the next, collects the matches as places in the library, and makes its private
// copies only of the rows it shows or queues.

#include "library/CSongRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class CSongArray;

enum class FindType { SongTitle, Artist, Genre, Bpm, Album };
// 0: the text may appear anywhere in the field; 1: it must begin the field.
enum class FindMode { Anywhere = 0, Beginning = 1 };

enum FindColumn : int {
    kFindSongColumn = 0,
    kFindArtistColumn,
    kFindGenreColumn,
    kFindBpmColumn,
    kFindAlbumColumn,
    kFindColumnCount,
};

struct FindTypeInfo {
    FindType type;
    const char* text;                                // as the combo box lists it
    std::array<int, kFindColumnCount> displayOrder;  // result columns, left to right
};
// In the order the combo box gets them.
const std::array<FindTypeInfo, kFindColumnCount>& findTypes();
std::optional<FindTypeInfo> findTypeNamed(const QString& text);
const FindTypeInfo& findTypeInfo(FindType type);

// Anywhere: the field without its leading and trailing white space holds the text,
// ignoring case.  Beginning: the field's first characters are the text, ignoring case.
// An empty text matches nothing.
bool findMatches(QStringView field, QStringView text, FindMode mode);

// A result's private copy: file name, directory, artist, genre, BPM (given and
// detected), album and song identifier; title, year and start position stay empty.
std::unique_ptr<CSongRecord> findResultCopy(const CSongRecord& song);

// The songs whose field of this type holds text (findMatches), in library order.
std::vector<const CSongRecord*> findSongs(const CSongArray& songs, const QString& text, FindType type, FindMode mode);

// One field of every library song, case-folded once and laid end to end, so that a
// keystroke searches one string instead of reading and folding 100,000 fields again.
// It stands for the library as it was built: fits() says whether it still does (no
// song added, removed, moved or edited since).  User-interface thread only.
class FindFieldIndex {
public:
    bool fits(const CSongArray& songs, FindType type) const;
    void build(const CSongArray& songs, FindType type);
    // As findSongs, for the songs and type it was built from, into found (emptied first;
    // its room is kept from one search to the next).
    void find(const QString& text, FindMode mode, std::vector<const CSongRecord*>& found) const;

private:
    bool m_bBuilt = false;
    FindType m_type = FindType::SongTitle;
    std::uint64_t m_nVersion = 0;
    const CSongArray* m_pSongs = nullptr;
    std::vector<const CSongRecord*> m_songs;
    template <typename Text, typename Matcher>
    void findIn(Text all, const Matcher& matcher, qsizetype n, std::vector<const CSongRecord*>& found) const;

    // The folded fields; song i's is m_text[m_start[i], m_start[i + 1]), its part without
    // the white space at either end from m_start[i] + m_lead[i] to m_start[i + 1] - m_trail[i].
    // When every folded character is in Latin-1 they are kept as bytes in m_latin1
    // instead, and m_text is null.
    QString m_text;
    QByteArray m_latin1;
    std::vector<qsizetype> m_start;
    std::vector<std::uint16_t> m_lead;
    std::vector<std::uint16_t> m_trail;
};

// The header texts and widths of the result columns (200, then 80 each).
QString findColumnHeader(int column);
int findColumnWidth(int column);
// The text a result shows in a column.
QString findCellText(const CSongRecord& song, int column);
