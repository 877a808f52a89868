#pragma once
// Reading and writing the ID3v1 tag of a file on disk.
//
// Paths are QStrings from the library (escaped bytes, see platform/FileNames.h) and are
// opened through their bytes.  Only regular files are opened, and never in a way that
// can block: a FIFO or device named "*.mp3" reads as a file without a tag.

#include "library/CSongRecord.h"
#include "library/Id3v1.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The last kTagSize bytes of the file at nativePath (file-system bytes); false when it
// cannot be opened, is not a regular file or is shorter than a tag.
bool readTagBytes(const QByteArray& nativePath, QByteArray& out);

// A song record for directory + fileName with the details of its tag (no identifier
// yet: AddSong gives it one).  A file that cannot be read or is shorter than a tag
// becomes a song without a tag.
std::unique_ptr<CSongRecord> readSongFile(const QString& directory, const QString& fileName);
// The tag fields of the record from the tag bytes.
void applyTag(CSongRecord& song, const Id3v1Tag& tag);

// Gives the owner write permission to a file that has no write permission at all (the
// read-only attribute of other systems).  Time stamps stay; the permission is not
// taken away again.
void clearReadOnly(const QString& path);

enum class TagWriteResult {
    Written,
    CannotOpen,  // not opened for writing; the file is unchanged
    WriteFailed, // the write did not complete; the audio is intact, the old tag restored where possible
};

// Rewrites the tag in place when the file ends with one, otherwise appends a new one.
// Only the 128 tag bytes are ever written; an append that fails is cut off again.
TagWriteResult writeTag(const QString& path, const TagEdit& edit);
