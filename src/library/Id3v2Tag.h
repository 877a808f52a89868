#pragma once
// ID3v2 tags (versions 2.2, 2.3 and 2.4) through TagLib: the fields the library keeps,
// read from the first bytes of a file, and the tag editor's fields written into an
// ID3v2.4 tag in UTF-8.
//
// Reading is made for the scan, which opens every song: it reads the first kHeadBytes of
// the file, and only when those begin with an ID3v2 header is a tag parsed.  Then the
// whole tag is read (never more than the file holds), so texts stored behind a large
// picture are seen.

#include "library/Id3v1.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>

inline constexpr qsizetype kHeadBytes = 4096;
inline constexpr qsizetype kId3v2HeaderSize = 10;

struct Id3v2Fields {
    bool present = false; // a tag was found
    QString title;
    QString artist;
    QString album;
    QString genre; // a table name, or a name the table lacks as it stands
    std::int32_t bpm = 0;
};

// The whole size of the ID3v2 tag that head begins with (header, frames, padding and
// footer), as its header gives it; 0 when head does not begin with one.  Lenient, for
// reading: any version, and a size that may run past the file.
qsizetype id3v2TagSize(QByteArrayView head);

// The same for a save, which drops the old tag's bytes from the file: the size only when
// head begins with a well-formed header (version 2.2, 2.3 or 2.4, a revision below FF,
// no flag the version leaves undefined, four size bytes below 0x80, not all 0) whose tag
// ends at or before audioEnd (the file's size, or where an ID3v1 tag at its end begins); 0
// otherwise.  Whatever this does not count is kept by a save as audio, so a damaged
// header can cost the song nothing but a second tag in front of it.
qsizetype id3v2TagSizeForSave(QByteArrayView head, qint64 audioEnd);

// The fields of the tag in bytes (the whole tag or its beginning; anything else gives
// an empty result).
Id3v2Fields parseId3v2(QByteArrayView bytes);

// The fields of the tag at the start of the open regular file fd, whose first bytes
// (up to kHeadBytes of them) are head; the rest of a longer tag is read from fd.  No
// byte from audioEnd on is taken for the tag (the file's size, or where an ID3v1 tag at
// its end begins): a damaged size must not make the ID3v1 tag, or bytes a save appends,
// part of it, or the same tag would read differently after a save that kept it.
Id3v2Fields readId3v2(int fd, QByteArrayView head, qint64 audioEnd);

// The bytes of an ID3v2.4 tag holding edit's title, artist, album, BPM (none for 0) and
// genre (the table entry, or genreName; left as it was when neither is given), in UTF-8.
// old is the file's present tag, whose other frames are kept; empty for a new tag.
// Empty when the tag would hold no frame at all.
QByteArray renderId3v2(QByteArrayView old, const TagEdit& edit);
