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
// A library of 100,000 songs is searched on every keystroke: nothing is allocated per
// song, and the matches are collected as positions; the results model makes its private
// copies only of the rows it shows or queues.

#include "library/CSongRecord.h"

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

// The songs whose field of this type holds text, in library order.
std::vector<const CSongRecord*> findSongs(const CSongArray& songs, const QString& text, FindType type, FindMode mode);

// The header texts and widths of the result columns (200, then 80 each).
QString findColumnHeader(int column);
int findColumnWidth(int column);
// The text a result shows in a column.
QString findCellText(const CSongRecord& song, int column);
