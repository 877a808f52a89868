/*
 * Analyses song files on several threads and writes one JSON object per line, in the order of the
 * input list whichever file finishes first. Workers in runAnalyzeCommand draw file numbers from a
 * shared counter and leave each outcome in that file's slot, under a mutex. The calling thread
 * waits for the slots in turn, and analysisJsonLine formats what it takes out. Separately,
 * storedTempoRange reads tempo limits from a settings file.
 */
#include "library/AnalysisCommand.h"

#include "library/AnalysisService.h"

#include <QSettings>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Writes a quoted JSON string in UTF-8, escaping the quote, the backslash, control characters and
// lone surrogates. It walks 16-bit units, so the two halves of a surrogate pair have to be brought
// together before they are encoded.
void appendJsonString(QByteArray& out, const QString& text)
{
    out += '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            switch (c) {
            case u'\n':
                out += "\\n";
                break;
            case u'\t':
                out += "\\t";
                break;
            case u'\r':
                out += "\\r";
                break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        } else if (QChar::isSurrogate(c) && !(QChar::isHighSurrogate(c) && i + 1 < text.size()
                                               && QChar::isLowSurrogate(text[i + 1].unicode()))) {
            // A lone surrogate: a file-name byte that is not UTF-8 (FileNames.h).
            out += "\\u" + QByteArray::number(c, 16);
        } else if (QChar::isHighSurrogate(c)) {
            // Both halves are encoded together as one character, and the extra step keeps the low
            // half from being taken for a lone one.
            out += QString(text.mid(i, 2)).toUtf8();
            ++i;
        } else {
            out += QString(QChar(c)).toUtf8();
        }
    }
    out += '"';
}

// Starts with a comma, so another member must already stand in the object. The name is written
// unescaped and must need no escaping. A missing value becomes null.
void appendNumber(QByteArray& out, const char* name, std::optional<double> value, int decimals)
{
    out += ",\"";
    out += name;
    out += "\":";
    if (!value) {
        out += "null";
        return;
    }
    // A value that rounds to nothing is 0, not "-0.00".
    const double v = std::abs(*value) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : *value;
    // With 2 decimals the limit above is 0.005: -0.004 is written as 0.00, while -0.006 stays and
    // gives -0.01.
    out += QByteArray::number(v, 'f', decimals);
}

} // namespace

QByteArray analysisJsonLine(const QString& shownPath, const AnalysisOutcome& outcome)
{
    QByteArray line = "{\"path\":";
    appendJsonString(line, shownPath);
    // A failed file gets a path and an error but no numbers; an empty error text is replaced, so
    // the member always says something.
    if (!outcome.result) {
        line += ",\"error\":";
        appendJsonString(line, outcome.error.isEmpty() ? QStringLiteral("cannot be analysed") : outcome.error);
        line += '}';
        return line;
    }
    const AnalysisResult& r = *outcome.result;
    // Without a tempo above 0 there is no beat to place, so bpm and first_beat are both null.
    const bool beat = r.bpm > 0.0;
    appendNumber(line, "bpm", beat ? std::optional(r.bpm) : std::nullopt, 2);
    appendNumber(line, "first_beat", beat ? std::optional(r.firstBeat) : std::nullopt, 3);
    appendNumber(line, "loudness", r.loudness, 2);
    appendNumber(line, "peak", r.peak, 2);
    appendNumber(line, "start", r.start, 3);
    appendNumber(line, "end", r.end, 3);
    line += '}';
    return line;
}

// Each limit falls back on its own: a MinBpm that is missing or not a number takes the default,
// while a readable MaxBpm beside it is still used.
TempoRange storedTempoRange(const QString& settingsFile)
{
    const QSettings ini(settingsFile, QSettings::IniFormat);
    bool minOk = false, maxOk = false;
    const uint minBpm = ini.value(QStringLiteral("Configuration Options/MinBpm")).toUInt(&minOk);
    const uint maxBpm = ini.value(QStringLiteral("Configuration Options/MaxBpm")).toUInt(&maxOk);
    const TempoRange defaults;
    return TempoRange::fromSettings(minOk ? minBpm : std::uint32_t(defaults.minBpm),
                                    maxOk ? maxBpm : std::uint32_t(defaults.maxBpm));
}

// Returns 1 if at least one file failed, otherwise 0; a failure does not stop the files after it.
// The list in shown may be shorter than files, and the file's own path then stands in.
int runAnalyzeCommand(const QStringList& files, const QStringList& shown, const TempoRange& range, std::FILE* out,
                      int threads)
{
    const int n = int(files.size());
    // An empty slot means not finished yet. The vector has its full size before the threads start
    // and is never resized, so the slots stay in place.
    std::vector<std::optional<AnalysisOutcome>> done(static_cast<size_t>(n));
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<int> next { 0 };
    auto work = [&] {
        // The atomic increment gives each number to one worker only. With 3 files and 2 threads,
        // 0, 1 and 2 are worked on, and drawing 3 and 4 ends the two loops.
        for (int i; (i = next++) < n;) {
            // The analysis runs before the lock is taken; under the mutex the workers would go one
            // at a time.
            AnalysisOutcome outcome = analyzeSongFile(files[i], range);
            std::lock_guard<std::mutex> lock(mutex);
            done[size_t(i)] = std::move(outcome);
            ready.notify_all();
        }
    };
    // More threads than files would find no work. An empty list starts none, writes nothing and
    // returns 0.
    const int count = std::min(n, threads > 0 ? threads : AnalysisService::defaultWorkerCount() + 1);
    std::vector<std::thread> pool;
    for (int t = 0; t < count; ++t)
        pool.emplace_back(work);

    int status = 0;
    for (int i = 0; i < n; ++i) {
        AnalysisOutcome outcome;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The condition is tested before waiting and after each wake-up, so an outcome stored
            // earlier is not missed and news of another file does not end the wait.
            ready.wait(lock, [&] { return done[size_t(i)].has_value(); });
            outcome = std::move(*done[size_t(i)]);
            // Empties the slot once its outcome is taken. The lock ends with this block, so slow
            // output does not hold up the workers.
            done[size_t(i)].reset();
        }
        if (!outcome.result)
            status = 1;
        const QByteArray line = analysisJsonLine(i < shown.size() ? shown[i] : files[i], outcome) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), out);
        // Flushed line by line, so a program reading through a pipe gets each result as soon as
        // its turn comes.
        std::fflush(out);
    }
    // The workers use this function's locals by reference, and destroying a thread that was not
    // joined ends the program, so all are joined before returning.
    for (std::thread& t : pool)
        t.join();
    return status;
}
