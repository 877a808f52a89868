#pragma once
// The tags of the song formats other than MP3, through TagLib: Vorbis comments in FLAC,
// Ogg Vorbis and Opus; MP4 atoms in .m4a and .mp4; an ID3v2 chunk or an INFO list in WAV,
// an ID3v2 chunk in AIFF.  (MP3's ID3v1 and ID3v2 tags are TagFile's and Id3v2Tag's.)
//
// Reading takes, field by field, the first tag that has a value: in WAV the ID3v2 chunk
// before the INFO list, in FLAC the Vorbis comment before an ID3v2 tag.  The BPM is
// TBPM in ID3v2, BPM in a Vorbis comment, tmpo in MP4 (a fraction is rounded); failing
// that, a comment of "!" and digits, as our MP3 tags carry it.
//
// Writing puts the editor's fields into the format's own tag (the Vorbis comment, the
// MP4 atoms, the ID3v2 chunk, and WAV's INFO list where the file has one) of a copy of
// the file, beside it, which is synced and renamed into place (platform/AtomicFile.h).
// TagLib moves the audio bytes within the copy but never changes them; the original is
// untouched until the rename, so a failure or a kill leaves it whole.  A copy whose tag
// does not read back as written (TagLib saved into a damaged file), or whose audio does
// not decode to the same frames as the original's, is not renamed; nor is a WAV or AIFF
// file copied whose sound data TagLib cannot step over whole (AudioKept.h), nor an MP4
// file saved with an atom past its parent's end or a chunk-offset table that claims more
// entries than it holds.

#include "audio/SongFormats.h"
#include "library/TagFile.h"

#include <QString>

#include <cstdint>

class CSongRecord;
class RegularFile;

struct FormatTags {
    QString title;
    QString artist;
    QString album;
    QString genre; // a table name where the table has it, else as the file writes it
    QString comment;
    std::int32_t year = 0;
    std::int32_t bpm = 0;
};

// The tags of the open regular file fd (not taken over) as format.  A file TagLib cannot
// read gives no fields.
FormatTags readFormatTags(int fd, SongFormat format);
// Title, artist, album, genre, year and BPM of the record.
void applyFormatTags(CSongRecord& song, const FormatTags& tags);

// Writes edit into file's tags; target is the path that is replaced (the file a
// symbolic link names, so the link stays a link).
TagWriteResult writeFormatTags(const RegularFile& file, const QString& target, SongFormat format, const TagEdit& edit);
