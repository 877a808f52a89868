/*
 * Makes an MP3 by running two programs in turn: the generator writes a WAV beside the target, and
 * the encoder reads it.
 */
#include "support/ToneSongs.h"

#include <QFile>
#include <QProcess>

bool makeToneSong(const QString& mp3Path, const ToneSong& song)
{
    const QString wav = mp3Path + QStringLiteral(".wav");
    const QStringList signal { wav,
                               QString::number(song.rate),
                               QString::number(song.channels),
                               QString::number(song.ms),
                               QStringLiteral("sine"),
                               QString::number(song.hz),
                               QString::number(song.amplitude) };
    bool ok = QProcess::execute(QStringLiteral(SPINHALL_GEN_SIGNAL), signal) == 0;
    // QProcess::execute gives a negative number when a program cannot start or crashes, so that
    // counts as failure too.
    if (ok)
        ok = QProcess::execute(QStringLiteral(SPINHALL_LAME), QStringList { QStringLiteral("--quiet") } + song.lame
                                                                    + QStringList { wav, mp3Path })
            == 0;
    // Runs after a failure as well, so that no WAV stays behind.
    QFile::remove(wav);
    return ok;
}
