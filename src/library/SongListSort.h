#pragma once
// Sorting the library list by one of its columns.
//
// The order is that of a median-of-three quicksort that leaves ranges of five or fewer
// songs to one insertion pass over the whole array.  The partitioning is not stable, so
// songs with equal keys come out in the order this exact procedure gives them (users
// see it: the same clicks always give the same list), which is why it is spelled out
// here rather than left to std::sort.
//
// Keys: the file name, album, genre or artist lower-cased and compared byte by byte as
// unsigned 8-bit values (file names as the file system's bytes, tag texts as UTF-8,
// which orders Latin-1 texts as their Latin-1 bytes do), or the tempo (the given BPM, else the
// detected one) as a number.  Each key is made once per song, not once per
// comparison, and the sort moves positions in an index array; the songs themselves are
// rearranged once at the end.

#include <cstdint>
#include <span>

class CSongRecord;

// The library list's columns.
enum SongListColumn : int {
    kSongColumn = 0,
    kAlbumColumn = 1,
    kGenreColumn = 2,
    kArtistColumn = 3,
    kBpmColumn = 4,
    kSongListColumnCount = 5,
};

// Sorts songs in place by the column's key; another column number changes nothing.
void sortSongs(std::span<CSongRecord*> songs, int column, bool ascending);

