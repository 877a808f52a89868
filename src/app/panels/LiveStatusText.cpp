/*
 * Turns one recording or stream status into a line of display text and keeps nothing between
 * calls. Both status functions look at the running flag first, format their times through
 * elapsedText, and pass the result through withDropped, which adds any lost audio at the end.
 */
#include "app/panels/LiveStatusText.h"

#include "audio/LiveOutput.h"

#include <QLocale>

namespace livestatus {

namespace {

const QString kDot = QStringLiteral(" \u00b7 ");

// Lost audio in tenths of a second, shown from the first lost frame on.
QString withDropped(QString text, std::uint64_t droppedFrames, std::int64_t droppedMs)
{
    if (droppedFrames == 0)
        return text;
    // Counts at least 100 ms, so a loss of a few frames that comes to 0 ms still reads 0.1 s, not
    // 0.0 s.
    const double seconds = std::max<std::int64_t>(droppedMs, 100) / 1000.0;
    return text + kDot + QStringLiteral("%1 s dropped").arg(QLocale().toString(seconds, 'f', 1));
}

} // namespace

QString elapsedText(std::int64_t ms)
{
    // Part seconds are cut off and a negative time counts as zero: 3,723,999 ms gives 3723, shown
    // as 1:02:03.
    const std::int64_t total = std::max<std::int64_t>(ms, 0) / 1000;
    const auto two = [](std::int64_t n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (total < 3600)
        return two(total / 60) + QLatin1Char(':') + two(total % 60);
    return QString::number(total / 3600) + QLatin1Char(':') + two(total / 60 % 60) + QLatin1Char(':') + two(total % 60);
}

QString sizeText(std::uint64_t bytes)
{
    return QLocale().formattedDataSize(qint64(bytes), 1, QLocale::DataSizeSIFormat);
}

QString recordingText(const RecordingStatus& status)
{
    // A path that remains once the recording has stopped selects the "Recorded" text, which keeps
    // its loss note.
    if (!status.running && status.path.isEmpty())
        return QStringLiteral("Not recording");
    const QString text = (status.running ? QStringLiteral("REC ") : QStringLiteral("Recorded "))
        + elapsedText(status.elapsedMs) + kDot + sizeText(status.fileBytes);
    return withDropped(text, status.droppedFrames, status.droppedMs);
}

QString streamText(const StreamStatus& status)
{
    // Returns ahead of withDropped, so a stopped stream shows no loss.
    if (!status.running)
        return QStringLiteral("Stream off");
    QString text;
    switch (status.state) {
    case StreamState::Connecting:
        text = QStringLiteral("Stream connecting...");
        break;
    case StreamState::OnAir:
        text = QStringLiteral("On the air ") + elapsedText(status.onAirMs);
        break;
    case StreamState::Waiting: {
        // Whole seconds, rounded up; at the moment of the try, no count.
        const std::int64_t seconds = (std::max<std::int64_t>(status.nextTryInMs, 0) + 999) / 1000;
        // With 7,001 ms left this shows 8 s.
        text = seconds > 0 ? QStringLiteral("Stream reconnecting in %1 s").arg(seconds) : QStringLiteral("Stream reconnecting...");
        break;
    }
    }
    return withDropped(text, status.droppedFrames, status.droppedMs);
}

} // namespace livestatus
