#pragma once
// Song files of every format Spinhall plays, made in the test: WAV, AIFF, FLAC, Ogg
// Vorbis and Opus through libsndfile, MP4 audio (AAC, ALAC) through FFmpeg's encoders,
// MP3 through lame.  The audio is whatever the signal function gives.

#include "audio/SongFormats.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// Sample value -1..1 of channel c at frame i.
using SignalFn = std::function<float(std::int64_t frame, int channel)>;

// A sine of `hz` at amplitude on every channel.
SignalFn sineSignal(double hz, double rate, float amplitude = 0.5f);

// How the samples are stored.
enum class SampleCoding { Pcm16, Pcm24, Pcm32, Float, Lossy, Alac };

struct SongFileSpec {
    SongFormat format = SongFormat::Wav;
    SampleCoding coding = SampleCoding::Pcm16; // Lossy: Vorbis, Opus, AAC or MP3 by the format
    std::uint32_t rate = 44100;
    int channels = 2;
    std::int64_t frames = 44100;
};

// Writes the file; false (with a test failure's text in why) when it cannot be made.
bool writeSongFile(const QString& path, const SongFileSpec& spec, const SignalFn& signal, QString* why = nullptr);
// An MP3 with the encoder's rate options of choice ("-b", "64"; "-V", "4" for a variable
// rate), where writeSongFile encodes at 128 kbit/s.
bool writeMp3File(const QString& path, const SongFileSpec& spec, const SignalFn& signal, const QStringList& lameRate,
                  QString* why = nullptr);

// The extension a spec's file gets ("wav", "aiff", "flac", "ogg", "opus", "m4a", "mp3").
QString songFileExtension(const SongFileSpec& spec);
