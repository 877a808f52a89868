#pragma once
// The decoder libraries behind openAudioSource (AudioSource.h), one factory each.  A
// factory returns none when the file cannot be decoded as its format.  fd is an open
// regular file (platform/RegularFile.h), which the source takes over.

#include "audio/AudioSource.h"

#include <memory>

std::unique_ptr<AudioSource> openMpg123Source(const QString& path);
std::unique_ptr<AudioSource> openSndfileSource(int fd, SongFormat format);
std::unique_ptr<AudioSource> openFfmpegSource(int fd);
// Ogg Vorbis only; none for any other Ogg stream.
std::unique_ptr<AudioSource> openVorbisSource(int fd);
