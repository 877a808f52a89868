#pragma once
// The song file formats Spinhall plays, told by the file name's extension (any letter
// case).  One table serves the scan, the decoders, the play list's drops and command
// line, and the messages about files that cannot be played.
//
// MP3 goes through libmpg123; WAV, AIFF, FLAC, Ogg Vorbis and Opus through libsndfile;
// MP4 audio (AAC and ALAC in .m4a and .mp4) through FFmpeg.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

enum class SongFormat { Mp3, Wav, Aiff, Flac, OggVorbis, Opus, Mp4 };

// The format a file name's extension names; none for any other name (which the
// decoders and the analyzer take for an MP3, as play lists may name one so).  The name, not a
// whole path: a folder called "x.mp3" names no song.
std::optional<SongFormat> songFormatOfName(QStringView fileName);
// The same over a directory entry's bytes (the scan, which sees raw names).
std::optional<SongFormat> songFormatOfName(const char* name, std::size_t length);
// The format of the file a path names (its last component).
std::optional<SongFormat> songFormatOfPath(const QString& path);
inline bool isSongFileName(const QString& path) { return songFormatOfPath(path).has_value(); }

// The format as the DJ knows it: "MP3", "FLAC", "Ogg Vorbis", "MP4 audio"...
QString songFormatName(SongFormat format);
// The same with its article, for messages: "an MP3", "a FLAC".
QString songFormatWithArticle(SongFormat format);
// Every extension read, lower case, without the dot ("mp3", "flac", ...).
QStringList songFileExtensions();
