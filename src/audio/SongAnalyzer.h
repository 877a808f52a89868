#pragma once
// The song analyzer: a song's length in milliseconds without decoding it.
//
// For WAV, AIFF, FLAC, Ogg Vorbis, Opus and MP4 audio the length is what the file's
// header or container says (AudioSource.h); the rest of this is about MP3, which is
// also what a name of no known format is taken for.
//
// The length comes from the Xing/Info (with the LAME encoder delay and padding) or VBRI
// header of the first frame when the file can hold what that header counts: all the
// bytes it gives, and its frame count at the smallest frame size of the stream (a cheap
// check, no read).  Otherwise, and for a header that claims more than the file holds,
// the frame headers are walked.  ID3v2 tags in front, ID3v1 and APE tags at
// the end, and up to kMp3ResyncLimit bytes of junk before the first frame are skipped.
// The result agrees with CMp3Decoder's duration for the same file.
//
// Every play-list entry is analysed on the user-interface thread, so this is a header
// walk over buffered reads: no decoding, nothing kept once it returns.  There is no
// analyzer object that could fail to be made, so callers never show "Could not create
// analyzer!": they get a length or nothing.

#include <QString>

#include <cstdint>
#include <optional>

class QIODevice;

// Length in ms of the MP3 at path; none for a missing or unreadable file, anything but a
// regular file (opened without blocking, platform/RegularFile.h), or one in which no run
// of MPEG audio frames is found.
std::optional<std::uint32_t> analyzeSongLength(const QString& path);

struct SongAnalysis {
    std::uint32_t lengthMs = 0;
    // The length is the Xing/Info header's, and the file holds all the bytes it counts:
    // a decoder may take the length from that header without scanning the frames.
    bool fromInfoHeader = false;
};

// The same, over an open, seekable device positioned anywhere (a file, or bytes in memory).
std::optional<SongAnalysis> analyzeSong(QIODevice& device);
std::optional<SongAnalysis> analyzeSong(const QString& path);

// Why a song file cannot be played, in the words the player uses to tell the DJ.
enum class SongFileFault {
    None,        // it can be analysed as its format (an MP3 when the name tells none)
    Missing,     // no such file
    Empty,       // 0 bytes
    NoAccess,    // no permission to read it
    NotMp3,      // a regular file that is not its format (no run of MPEG audio frames in an MP3)
    Folder,      // a folder named like a song
    Pipe,        // a named pipe (FIFO)
    Device,      // a character or block device
    Socket,      // a socket
    LinkLoop,    // symbolic links that lead round in a circle
    NameTooLong, // the path, or a name in it, is longer than the system allows
    Unreadable,  // any other error of the system
};
SongFileFault songFileFault(const QString& path);
// What a player tells the DJ about a song file it could not open: a missing file gets
// the message that asks for a refresh of the library, the other faults say what is wrong.
QString unplayableSongMessage(const QString& path);
// The message for a song that has gone from its place; what names the song (a path, or
// a list entry's text) comes first.
QString songNotFoundMessage(const QString& song);
// The fault in a few words, to follow the path in a list of songs left out ("not
// found", "it is a folder, not a song file"); "not an MP3 file" (or whatever format
// the name promises) when there is none.
QString songFileFaultReason(const QString& path);

// The length column's text: whole minutes and the seconds left, "%02d:%02d" (83456 ms
// gives "01:23"; minutes above 99 get more digits).
QString songLengthText(std::uint32_t ms);
