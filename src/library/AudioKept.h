#pragma once
// Checks that keep a tag save from changing a song's audio, for the formats whose tags
// TagLib writes (FormatTags.h).  TagLib and the decoders read a damaged container each in
// its own way, so a save TagLib calls good can still move its tag into what a decoder
// plays as sound.

#include "audio/SongFormats.h"

#include <cstdint>

// Whether a walk over the chunks of the WAV or AIFF file open as fd (size bytes), as
// TagLib walks them, steps over the whole sound-data chunk ("data", "SSND"): every chunk
// up to it with a name of four printable characters, a size within the file and, when
// odd, a zero pad byte; the sound chunk's own size not 0.  TagLib stops at the first
// chunk it cannot step over and writes a new tag chunk after the last one it could;
// libsndfile reads a sound-data chunk whose size is 0 or runs past the end as reaching
// to the end of the file, so the tag would land inside the audio.  Damage after the
// sound chunk (an ID3v1 tag some programs append to WAV files) costs nothing: the tag
// goes in front of it.  True for the other formats, which have no chunks.
bool soundChunkIsWhole(int fd, std::int64_t size, SongFormat format);

// Whether the files open as before and after decode, as format, to the same rate,
// channels and length and to the same frames, bit for bit, the whole song through.
// False also when before does not decode: its audio could not be shown to be kept.
// Reads both files whole; any thread.
bool sameDecodedAudio(int before, int after, SongFormat format);
