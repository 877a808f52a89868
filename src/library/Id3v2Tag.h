#pragma once
// ID3v2 tags (versions 2.2, 2.3 and 2.4) through TagLib: the fields the library keeps,
// read from the first bytes of a file, and the tag editor's fields written into an
// ID3v2.4 tag in UTF-8.
//
// Reading is made for the scan, which opens every song: it reads the first kHeadBytes of
// the file, and only when those begin with an ID3v2 header is a tag parsed.  At most
// kId3v2ReadLimit bytes of a tag are read; frames beyond that (behind a large picture)
// are not seen.

#include "library/Id3v1.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>

inline constexpr qsizetype kHeadBytes = 4096;
inline constexpr qsizetype kId3v2ReadLimit = 1024 * 1024;

struct Id3v2Fields {
    bool present = false; // a tag was found
    QString title;
    QString artist;
    QString album;
    QString genre; // a table name, or a name the table lacks as it stands
    std::int32_t bpm = 0;
};

// The whole size of the ID3v2 tag that head begins with (header, frames, padding and
// footer); 0 when head does not begin with one.
qsizetype id3v2TagSize(QByteArrayView head);

// The fields of the tag in bytes (the whole tag or its beginning; anything else gives
// an empty result).
Id3v2Fields parseId3v2(QByteArrayView bytes);

// The fields of the tag at the start of the open regular file fd, whose first bytes
// (up to kHeadBytes of them) are head; the rest of a longer tag is read from fd.
Id3v2Fields readId3v2(int fd, QByteArrayView head);

// The bytes of an ID3v2.4 tag holding edit's title, artist, album, BPM (none for 0) and
// genre (the table entry, or genreName; left as it was when neither is given), in UTF-8.
// old is the file's present tag, whose other frames are kept; empty for a new tag.
// Empty when the tag would hold no frame at all.
QByteArray renderId3v2(QByteArrayView old, const TagEdit& edit);
