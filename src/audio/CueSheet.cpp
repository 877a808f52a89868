#include "audio/CueSheet.h"

namespace {

constexpr int kFramesPerSecond = 75;

QByteArray quoted(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('"'), QLatin1Char('\''));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return '"' + t.toUtf8() + '"';
}

} // namespace

QString cueTime(std::int64_t ms)
{
    const std::int64_t frames = std::max<std::int64_t>(0, ms) * kFramesPerSecond / 1000;
    const std::int64_t seconds = frames / kFramesPerSecond;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % kFramesPerSecond, 2, 10, QLatin1Char('0'));
}

QByteArray formatCueSheet(const std::vector<CueTrack>& tracks, const QString& title, const QString& audioFile,
                          const char* fileType)
{
    QByteArray out;
    out += "REM GENERATOR \"Spinhall v2.83.04\"\n";
    out += "TITLE " + quoted(title) + '\n';
    out += "FILE " + quoted(audioFile) + ' ' + fileType + '\n';
    int number = 0;
    for (const CueTrack& track : tracks) {
        if (++number > kMaxCueTracks)
            break;
        out += QStringLiteral("  TRACK %1 AUDIO\n").arg(number, 2, 10, QLatin1Char('0')).toLatin1();
        out += "    TITLE " + quoted(track.title) + '\n';
        if (!track.performer.isEmpty())
            out += "    PERFORMER " + quoted(track.performer) + '\n';
        out += "    INDEX 01 " + cueTime(track.startMs).toLatin1() + '\n';
    }
    return out;
}
