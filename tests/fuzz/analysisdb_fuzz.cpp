// The song analysis database (spinhallanalysis.db), as the background analysis opens it.
//
// Properties: in a folder that can hold it, the store always opens; a file it cannot use
// is set aside whole (its bytes as they were) with one notice and replaced by a working
// one; every result found in a file it can use is in range; a result put is found again.

#include "FuzzTarget.h"

#include "library/AnalysisStore.h"
#include "library/CSongRecord.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cmath>

namespace {

void writeInput(const QString& path, FuzzInput input)
{
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate)
               && f.write(reinterpret_cast<const char*>(input.data()), qint64(input.size())) == qint64(input.size()));
}

void checkInRange(const StoredAnalysis& a)
{
    // A song stored with only an error text has no numbers to check.
    if (!a.result)
        return;
    const AnalysisResult& r = *a.result;
    FUZZ_CHECK(std::isfinite(r.bpm) && r.bpm >= 0.0 && r.bpm <= SongRange::MaxBpm);
    // Only duration needs the test for infinity: start and end lie between 0 and duration, and a
    // NaN in either fails its comparison. The same bound covers firstBeat on the next line.
    FUZZ_CHECK(r.start >= 0.0 && r.start <= r.end && r.end <= r.duration && std::isfinite(r.duration));
    FUZZ_CHECK(r.firstBeat >= 0.0 && r.firstBeat <= r.duration);
    FUZZ_CHECK(!r.loudness || std::isfinite(*r.loudness));
    FUZZ_CHECK(!r.peak || (std::isfinite(*r.peak) && *r.peak <= 0.0));
    FUZZ_CHECK(r.overview.rms.size() == r.overview.peak.size() && r.overview.columns() <= kMaxOverviewColumns);
}

// Every row's path and key, read past the store as another program would.
QList<std::pair<QByteArray, SongFileKey>> rows(const QString& db)
{
    QList<std::pair<QByteArray, SongFileKey>> out;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(db.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // The limit bounds the work for one input. If the statement does not prepare, as when the
        // table is absent, the list stays empty.
        if (sqlite3_prepare_v2(raw, "SELECT path, size, mtime_ns FROM song_analysis LIMIT 50", -1, &s, nullptr)
            == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                // Read as a blob so that a path that is not valid text arrives byte for byte.
                // SQLite gives a null pointer for NULL and for a zero-length value, hence the
                // empty string in its place.
                const auto* p = static_cast<const char*>(sqlite3_column_blob(s, 0));
                out.append({ QByteArray(p ? p : "", sqlite3_column_bytes(s, 0)),
                             { sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2) } });
            }
        }
        // The statement is still null here if it did not prepare, which SQLite accepts.
        sqlite3_finalize(s);
    }
    // Also reached when the open failed, since SQLite can hand back a handle even then, and it has
    // to be released.
    sqlite3_close_v2(raw);
    return out;
}

void run(FuzzInput input)
{
    QDir folder(fuzzScratchDir() + QStringLiteral("/analysisdb"));
    // Whatever the last input left here, a file set aside included, would otherwise be present
    // when this one is opened.
    folder.removeRecursively();
    FUZZ_CHECK(folder.mkpath(QStringLiteral(".")));
    const QString db = folder.filePath(analysisDatabaseFileName());
    writeInput(db, input);

    AnalysisStore store(db);
    FUZZ_CHECK(store.open());
    const QString notice = store.takeNotice();
    // The store itself decides whether the file was usable; each branch then holds it to what
    // follows from that answer.
    if (!store.setAsidePath().isEmpty()) {
        FUZZ_CHECK(!notice.isEmpty());
        QFile aside(store.setAsidePath());
        FUZZ_CHECK(aside.open(QIODevice::ReadOnly));
        FUZZ_CHECK(aside.readAll() == fuzzBytes(input).toByteArray());
        FUZZ_CHECK(store.count() == 0);
    } else {
        FUZZ_CHECK(notice.isEmpty());
        // A row that is not found is no failure: a path that is not valid UTF-8 is altered by
        // fromUtf8() and may no longer match its row.
        for (const auto& [path, key] : rows(db))
            if (auto found = store.find(QString::fromUtf8(path), key))
                checkInRange(*found);
    }
    AnalysisResult r;
    r.bpm = 126.0;
    r.end = r.duration = 10.0;
    const SongFileKey key { 1234, 5678 };
    // Only a put that reports success has to read back. 126 has an exact floating-point form, so
    // == is enough.
    if (store.put(QStringLiteral("/fuzz/new.mp3"), key, { r, {} })) {
        const auto back = store.find(QStringLiteral("/fuzz/new.mp3"), key);
        FUZZ_CHECK(back && back->result && back->result->bpm == 126.0);
    }
}

QList<QByteArray> seeds()
{
    QList<QByteArray> out;
    QDir folder(fuzzScratchDir() + QStringLiteral("/analysisdb-seed"));
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));
    const QString db = folder.filePath(analysisDatabaseFileName());
    {
        // The inner block destroys the store before its file is read as a seed.
        AnalysisStore store(db);
        store.open();
        AnalysisResult r;
        r.bpm = 128.0;
        r.firstBeat = 0.5;
        r.loudness = -8.0;
        r.peak = -0.5;
        r.start = 0.1;
        r.end = 180.0;
        r.duration = 181.0;
        r.overview.peak.assign(size_t(kOverviewColumns), 100);
        r.overview.rms.assign(size_t(kOverviewColumns), 60);
        store.put(QStringLiteral("/music/a.mp3"), { 1000, 2000 }, { r, {} });
        // This row has an error text in place of a result, so the seed holds both kinds of row.
        store.put(QStringLiteral("/music/b.mp3"), { 1001, 2001 }, { std::nullopt, QStringLiteral("not an MP3 file") });
    }
    QFile f(db);
    if (f.open(QIODevice::ReadOnly))
        out << f.readAll();
    // Three files that are no database: an empty one, the 15 characters of SQLite's 16-byte
    // signature without its closing NUL, and 512 zero bytes.
    out << QByteArray() << QByteArray("SQLite format 3") << QByteArray(512, '\0');
    return out;
}

} // namespace

SPINHALL_FUZZ_TARGET(analysisdb, run, seeds);
