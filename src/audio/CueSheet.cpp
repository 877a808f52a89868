/*
 * Builds CUE sheet text in memory and derives the path for each sheet; writing the files is left
 * to the caller. formatCueSheets quotes the audio file name once, cuts the track list into runs
 * and has formatCueSheet render each run. Titles and performers pass through quoted, which alters
 * text until it fits, while cueQuoted refuses what it cannot keep exact.
 */
#include "audio/CueSheet.h"

#include <QFileInfo>

#include <span>

namespace {

constexpr int kFramesPerSecond = 75;

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

QByteArray quotedWith(const QString& text, char quote)
{
    return quote + text.toUtf8() + quote;
}

// A title or a name: any text goes in, at worst with its line breaks as spaces and its
// double quotes as single ones.
QByteArray quoted(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (const std::optional<QByteArray> exact = cueQuoted(t))
        return *exact;
    // With line breaks gone, only a text holding both kinds of quotation mark gets here; left in,
    // a double quote would end the field early.
    t.replace(QLatin1Char('"'), QLatin1Char('\''));
    return quotedWith(t, '"');
}

QByteArray formatCueSheet(std::span<const CueTrack> tracks, const QString& title, const QByteArray& audioFile,
                          const char* fileType)
{
    QByteArray out;
    out += "REM GENERATOR \"Spinhall v2.83.04\"\n";
    out += "TITLE " + quoted(title) + '\n';
    out += "FILE " + audioFile + ' ' + fileType + '\n';
    int number = 0;
    for (const CueTrack& track : tracks) {
        // Numbering restarts with each call, so a continuation sheet begins at 01 again.
        out += QStringLiteral("  TRACK %1 AUDIO\n").arg(++number, 2, 10, QLatin1Char('0')).toLatin1();
        out += "    TITLE " + quoted(track.title) + '\n';
        if (!track.performer.isEmpty())
            out += "    PERFORMER " + quoted(track.performer) + '\n';
        out += "    INDEX 01 " + cueTime(track.startMs).toLatin1() + '\n';
    }
    return out;
}

} // namespace

QString cueTime(std::int64_t ms)
{
    // Rounds down, so an index never falls after the track's start: 61500 ms gives 4612 frames,
    // written 01:01:37.
    const std::int64_t frames = std::max<std::int64_t>(0, ms) * kFramesPerSecond / 1000;
    const std::int64_t seconds = frames / kFramesPerSecond;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % kFramesPerSecond, 2, 10, QLatin1Char('0'));
}

std::optional<QByteArray> cueQuoted(const QString& fileName)
{
    if (hasLineBreak(fileName))
        return std::nullopt;
    if (!fileName.contains(QLatin1Char('"')))
        return quotedWith(fileName, '"');
    if (!fileName.contains(QLatin1Char('\'')))
        return quotedWith(fileName, '\'');
    return std::nullopt;
}

std::vector<QByteArray> formatCueSheets(const std::vector<CueTrack>& tracks, const QString& title,
                                        const QString& audioFile, const char* fileType)
{
    const QByteArray file = cueQuoted(audioFile).value_or(quoted(audioFile));
    std::vector<QByteArray> sheets;
    const std::span<const CueTrack> all(tracks);
    std::size_t first = 0;
    // The body runs once even without tracks, giving one sheet with a header only; 200 tracks give
    // sheets of 99, 99 and 2.
    do {
        const std::size_t count = std::min<std::size_t>(kMaxCueTracks, all.size() - first);
        const int n = int(sheets.size()) + 1;
        sheets.push_back(formatCueSheet(all.subspan(first, count),
                                        n == 1 ? title : QStringLiteral("%1 (%2)").arg(title).arg(n), file, fileType));
        first += count;
    } while (first < all.size());
    return sheets;
}

QString cueSheetPath(const QString& firstSheet, int n)
{
    if (n <= 1)
        return firstSheet;
    const QFileInfo info(firstSheet);
    const QString suffix = info.suffix();
    // The extra 1 removes the dot: "a/mix.cue" becomes "a/mix", then "a/mix-2.cue".
    const QString base = suffix.isEmpty() ? firstSheet : firstSheet.chopped(suffix.size() + 1);
    return QStringLiteral("%1-%2").arg(base).arg(n) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}
