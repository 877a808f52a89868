#pragma once
// Where the analysis gets a song's sound: float sample frames of a song file by path.
//
// This is the one place the analysis meets the decoders: every format the players play,
// through audio/AudioSource (MP3, WAV, AIFF, FLAC, Ogg Vorbis, Opus, MP4 audio).
//
// Threads: a reader belongs to the thread that opened it.

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

class SongFrameReader {
public:
    virtual ~SongFrameReader() = default;
    virtual int rate() const = 0;     // Hz
    virtual int channels() const = 0; // 1 or 2
    // Reads up to `frames` interleaved frames (samples in -1..1) into dest, which holds
    // frames x channels() floats.  Returns the frames read; 0 at the end of the song.
    virtual std::size_t read(float* dest, std::size_t frames) = 0;
};

// Why a song could not be opened.
struct SongOpenFailure {
    QString reason;           // short: "not found", "not a FLAC file"...
    bool fileAtFault = false; // the file's content: opening it again fails until it changes
};

// Opens the song at path; none, with the reason in failure, when it cannot be decoded.
std::unique_ptr<SongFrameReader> openSongFrames(const QString& path, SongOpenFailure* failure);

// How the analysis opens songs: openSongFrames, unless a test simulates a fault.
using SongFrameOpener = std::function<std::unique_ptr<SongFrameReader>(const QString& path, SongOpenFailure* failure)>;
