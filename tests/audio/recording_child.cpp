// Records the main output until it is killed, for the recording's kill test.
//
//   recording_child FOLDER FORMAT
//
// A tone plays on a null card under virtual time, advanced 100 ms at a time as fast as
// the machine goes; the recording goes to FOLDER/Recordings in FORMAT ("FLAC", "WAV",
// "MP3").  After each step it writes "at <ms>" to its output, unbuffered, so the test
// knows how far it had come when it killed it.  Past 30 s of audio (a test that is slow
// to kill it) it stops advancing and waits for the kill.

#include "audio/AudioSystem.h"
#include "audio/LiveOutput.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundDevice.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDir>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: recording_child FOLDER FORMAT\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    VirtualClock clock;
    ConsoleMessages messages;
    AudioSystem audio(QStringLiteral("null"), clock, messages);
    CSoundDevice device(audio, QStringLiteral("null:1"), QStringLiteral("Main"));

    CSoundBuffer tone(messages);
    tone.Create(device, kCardFormat, true, kCardFormat.bytesPerSecond());
    LockRegions r;
    tone.LockRange(0, tone.Size(), r);
    auto* s = reinterpret_cast<std::int16_t*>(r.first);
    for (PcmFrames i = 0; i < kCardFormat.rate; ++i)
        s[2 * i] = s[2 * i + 1] = std::int16_t(16000 * std::sin(2 * std::numbers::pi * 440 * i / kCardFormat.rate));
    tone.UnlockRange(r);
    tone.Play();

    AppSettings settings;
    settings.recording.Folder = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("Recordings"));
    const QString format = QString::fromLocal8Bit(argv[2]);
    settings.recording.Format = format == QLatin1String("WAV") ? RecordingFormat::Wav
        : format == QLatin1String("MP3")                       ? RecordingFormat::Mp3
                                                               : RecordingFormat::Flac;
    LiveOutput live({ clock, messages, settings, [&] { return device.card(); } });
    if (!live.StartRecording())
        return 1;
    while (clock.nowMs() < 30000) {
        clock.advance(100);
        char line[32];
        const int n = std::snprintf(line, sizeof line, "at %lld\n", static_cast<long long>(clock.nowMs()));
        if (write(STDOUT_FILENO, line, std::size_t(n)) != n)
            return 1;
    }
    // Until the kill; a test that went away without killing ends this with its pipe.
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
