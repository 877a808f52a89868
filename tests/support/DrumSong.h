#pragma once
// Generated songs for the analysis: a drum pattern at a known tempo over a held chord,
// with silence around it, encoded to MP3 with lame.
//
// The pattern: a kick on every beat (a falling sine), a snare on beats 2 and 4 (noise
// and a tone), a closed hi-hat on every eighth (high noise).  The chord starts with the
// first kick and stops, within 3 ms, where the music ends, so the audible start and end
// are exact; the first beat is the first kick.  Noise comes from a fixed generator:
// the same song gives the same samples in every run.
//
// Used by the tests and by the analysis benchmark.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct DrumSong {
    double bpm = 120.0;
    double head = 0.0;   // s of silence before the first beat
    double music = 20.0; // s of music
    double tail = 0.0;   // s of silence after it
    double gainDb = 0.0; // the whole song louder (> 0) or quieter (< 0)
    std::optional<double> clickAt; // s: one full-scale sample there (in the silence)
    int rate = 44100;
    int channels = 2;
    int seed = 1;
};

// Interleaved samples, -1..1.
std::vector<float> renderDrumSong(const DrumSong& song);

// 16-bit PCM WAV; false when it cannot be written.
bool writeWav16(const QString& path, const std::vector<float>& samples, int rate, int channels);

// Encodes a WAV file with the lame program; false when lame fails.
bool encodeMp3(const QString& wavPath, const QString& mp3Path, const QStringList& lameArgs = { "-b", "192" });

// Renders, writes and encodes the song as dir/name.mp3; its path, or empty on failure.
QString makeDrumSongMp3(const DrumSong& song, const QString& dir, const QString& name);
