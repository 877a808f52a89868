#pragma once
// Reading and writing the tags of a song file on disk.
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

// A song record for directory + fileName with the details of its tags: an MP3's ID3v1
// and ID3v2 (TagMerge.h), another format's own (FormatTags.h).  No identifier yet:
// AddSong gives it one.  A file that cannot be read
// becomes a song without tags.
std::unique_ptr<CSongRecord> readSongFile(const QString& directory, const QString& fileName);
// The same for the entry name (file-system bytes) of the folder open as dirFd: the scan
// opens each folder once, and each song by its name alone.
std::unique_ptr<CSongRecord> readSongFileAt(int dirFd, const QByteArray& name, const QString& directory,
                                            const QString& fileName);

// Gives the owner write permission to a file that has no write permission at all (the
// read-only attribute of other systems).  Time stamps stay; the permission is not
// taken away again.
void clearReadOnly(const QString& path);

enum class TagWriteResult {
    Written,
    CannotOpen,  // not opened for writing; the file is unchanged
    WriteFailed, // the write did not complete; the audio is intact, the old tag restored where possible
    Damaged,     // not written: the file is damaged so that a save could change its audio; untouched
};

// Writes the edit into the song's tags.  Formats other than MP3 get their own tag
// (FormatTags.h), always in a copy renamed into place.  An MP3's goes into its ID3v1 tag: rewritten in place when the file ends with
// one, otherwise appended; only those 128 bytes are written, and an append that fails is
// cut off again.
//
// A file that has an ID3v2 tag, or an edit that the ID3v1 tag cannot hold in full
// (editNeedsId3v2), gets the same fields in an ID3v2.4 tag as well.  The file is then
// rebuilt beside itself (the new ID3v2 tag, the audio bytes as they were, the ID3v1
// tag) and renamed into place with its permissions; a symbolic link stays a link.  A
// failure leaves the file untouched.
TagWriteResult writeTag(const QString& path, const TagEdit& edit);
