#pragma once
// MP3 songs made in a test, for lengths and levels the build-time fixtures do not have:
// the fixtures' signal generator writes a tone, the lame encoder makes the MP3.

#include <QString>
#include <QStringList>

struct ToneSong {
    int ms = 3000;
    double hz = 440;           // the left channel's tone; a stereo right one is 1.5 times higher
    double amplitude = 0.5;    // 0..1 of full scale
    int rate = 44100;
    int channels = 2;
    QStringList lame { QStringLiteral("-b"), QStringLiteral("128") };
};

// Writes the song to mp3Path; false (with the tools' complaint on stderr) on failure.
bool makeToneSong(const QString& mp3Path, const ToneSong& song);
