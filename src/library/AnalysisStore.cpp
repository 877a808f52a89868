#include "library/AnalysisStore.h"

#include "library/CSongRecord.h"
#include "platform/AtomicFile.h"
#include "platform/FileNames.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <sys/stat.h>

namespace {

// 1: the first; 2: the waveform overview (peak and RMS) in place of the peaks alone.
constexpr int kSchemaVersion = 2;
constexpr int kBusyTimeoutMs = 2000; // another Spinhall writing: wait, then give up on this write

const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS song_analysis (
    path BLOB PRIMARY KEY NOT NULL,
    size INTEGER NOT NULL,
    mtime_ns INTEGER NOT NULL,
    version INTEGER NOT NULL,
    error TEXT,
    bpm REAL NOT NULL DEFAULT 0,
    first_beat REAL NOT NULL DEFAULT 0,
    loudness REAL,
    peak REAL,
    start REAL NOT NULL DEFAULT 0,
    "end" REAL NOT NULL DEFAULT 0,
    duration REAL NOT NULL DEFAULT 0,
    overview BLOB
) WITHOUT ROWID
)sql";

// The columns each version's table has, as the store reads and writes them.
const char* const kProbeVersion1 = "SELECT path, size, mtime_ns, version, error, bpm, first_beat, loudness, peak, "
                                   "start, \"end\", duration, waveform FROM song_analysis LIMIT 0";
const char* const kProbe = "SELECT path, size, mtime_ns, version, error, bpm, first_beat, loudness, peak, start, "
                           "\"end\", duration, overview FROM song_analysis LIMIT 0";

// One prepared statement, finalized with its scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int prepared() const { return m_rc; }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

int exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

void bindOptional(sqlite3_stmt* s, int index, const std::optional<double>& v)
{
    if (v)
        sqlite3_bind_double(s, index, *v);
    else
        sqlite3_bind_null(s, index);
}

std::optional<double> columnOptional(sqlite3_stmt* s, int index)
{
    if (sqlite3_column_type(s, index) == SQLITE_NULL)
        return std::nullopt;
    const double v = sqlite3_column_double(s, index);
    return std::isfinite(v) ? std::optional(v) : std::nullopt;
}

double columnTime(sqlite3_stmt* s, int index)
{
    const double v = sqlite3_column_double(s, index);
    return std::isfinite(v) && v > 0.0 ? v : 0.0;
}

// A result as a file of any content may hold it, brought into the ranges everything
// after relies on: times within the song and in order, a tempo within the library's
// range or none, levels finite.  (A damaged overview is none: decodeOverview.)
void bringIntoRange(AnalysisResult& r)
{
    r.end = std::min(r.end, r.duration);
    r.start = std::min(r.start, r.end);
    if (!(r.bpm > 0.0 && r.bpm <= SongRange::MaxBpm) || r.firstBeat > r.duration) {
        r.bpm = 0.0;
        r.firstBeat = 0.0;
    }
    if (r.peak)
        r.peak = std::min(*r.peak, 0.0);
}

// A store of the first version keeps every result; its songs have no overview until
// they are analysed again (AnalysisService does that in the background).  The peaks it
// held go: the overview replaces them.  One transaction: a kill leaves version 1 whole.
int upgradeFromVersion1(sqlite3* db)
{
    int rc = exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return rc;
    rc = exec(db, "ALTER TABLE song_analysis ADD COLUMN overview BLOB");
    // Only space: were the old column to stay, it would hold nothing new.
    if (rc == SQLITE_OK)
        exec(db, "ALTER TABLE song_analysis DROP COLUMN waveform");
    if (rc == SQLITE_OK)
        rc = exec(db, "PRAGMA user_version=2");
    if (rc == SQLITE_OK)
        rc = exec(db, "COMMIT");
    if (rc != SQLITE_OK)
        exec(db, "ROLLBACK");
    return rc;
}

} // namespace

std::optional<SongFileKey> songFileKey(const QString& path)
{
    struct stat st {};
    if (::stat(encodeFileName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return SongFileKey { std::int64_t(st.st_size), std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec };
}

AnalysisStore::AnalysisStore(QString path)
    : m_path(std::move(path))
{
}

AnalysisStore::~AnalysisStore()
{
    close();
}

void AnalysisStore::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool AnalysisStore::damaged(int code) const
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

AnalysisStore::Opened AnalysisStore::tryOpen()
{
    close();
    const QByteArray file = encodeFileName(m_path);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return Opened::Failed;
    }
    // The file may come from anywhere: no schema trickery may run code or write outside
    // what this store asks for.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // While looking the file over, anything but a passing trouble of the system (busy,
    // out of memory, a failing disk, no permission) means the file is not a database
    // this store can use: "unsupported file format" is a plain SQLITE_ERROR.
    auto unusable = [](int code) {
        switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT:
        case SQLITE_PROTOCOL:
            return false;
        default:
            return code != SQLITE_OK;
        }
    };
    auto fail = [&](int code) {
        if (damaged(code) || unusable(code)) {
            // Closed only once the files are aside: closing the last connection deletes
            // the log, even of a file that is no database.
            m_db = db;
            return Opened::Damaged;
        }
        sqlite3_close_v2(db);
        return Opened::Failed;
    };
    // Everything is looked at before anything is written: a file that is not ours is
    // set aside as it was found.  The first statement reads the header, so a file that
    // is no database at all fails here.
    {
        Statement check(db, "PRAGMA quick_check");
        if (check.prepared() != SQLITE_OK)
            return fail(check.prepared());
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW)
            return fail(rc);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!text || std::strcmp(text, "ok") != 0)
            return fail(SQLITE_CORRUPT);
    }
    int version = -1;
    int tables = -1;
    {
        Statement v(db, "PRAGMA user_version");
        if (v.prepared() != SQLITE_OK || sqlite3_step(v.get()) != SQLITE_ROW)
            return fail(SQLITE_CORRUPT);
        version = sqlite3_column_int(v.get(), 0);
        Statement t(db, "SELECT count(*) FROM sqlite_schema");
        if (t.prepared() != SQLITE_OK || sqlite3_step(t.get()) != SQLITE_ROW)
            return fail(SQLITE_CORRUPT);
        tables = sqlite3_column_int(t.get(), 0);
    }
    // A file of version 0 that holds tables, or of a version this store does not know
    // (a later program's), is no database of ours.
    if ((version == 0 && tables != 0) || version < 0 || version > kSchemaVersion)
        return fail(SQLITE_NOTADB);
    if (version != 0) {
        // The table as that version writes it: a file that has the version but not the
        // columns is damaged or someone else's.
        Statement probe(db, version == 1 ? kProbeVersion1 : kProbe);
        if (probe.prepared() != SQLITE_OK)
            return fail(damaged(probe.prepared()) ? probe.prepared() : SQLITE_NOTADB);
    }

    if ((rc = exec(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK)
        return fail(rc);
    if ((rc = exec(db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK)
        return fail(rc);
    if (version == 0) {
        // New (or empty): make the table.
        if ((rc = exec(db, kSchema)) != SQLITE_OK)
            return fail(rc);
        if ((rc = exec(db, "PRAGMA user_version=2")) != SQLITE_OK)
            return fail(rc);
    } else if (version == 1) {
        if ((rc = upgradeFromVersion1(db)) != SQLITE_OK)
            return fail(rc);
    }
    m_db = db;
    return Opened::Ok;
}

bool AnalysisStore::open()
{
    switch (tryOpen()) {
    case Opened::Ok:
        return true;
    case Opened::Damaged:
        recover();
        return isOpen();
    case Opened::Failed:
        break;
    }
    // No notice: a data folder that cannot hold files is reported at start for every
    // file kept there, and the analysis goes on without keeping its results.
    return false;
}

void AnalysisStore::recover()
{
    m_setAside = setAsideDamaged(m_path);
    if (m_setAside.isEmpty()) {
        close();
        m_notice = QStringLiteral("The song analysis database \"%1\" is damaged and could not be moved aside. The "
                                  "songs are analysed, but the results are not kept.")
                       .arg(m_path);
        return;
    }
    // The log belongs to the damaged file: it goes with it, or SQLite would replay it
    // into the new one.  The shared-memory index is rebuilt from the log and goes.
    // (An empty log, as opening the damaged file may make, holds nothing to keep.)
    const QString wal = m_path + QStringLiteral("-wal");
    if (QFileInfo(wal).size() == 0 || !QFile::rename(wal, m_setAside + QStringLiteral("-wal")))
        QFile::remove(wal);
    QFile::remove(m_path + QStringLiteral("-shm"));
    close();
    if (tryOpen() != Opened::Ok) {
        close();
        m_notice = QStringLiteral("The song analysis database \"%1\" was damaged and could not be made again. It was "
                                  "kept as \"%2\". The songs are analysed, but the results are not kept.")
                       .arg(m_path, m_setAside);
        return;
    }
    m_notice = QStringLiteral("The song analysis database \"%1\" was damaged. It was kept as \"%2\" and the songs "
                              "will be analysed again.")
                   .arg(m_path, m_setAside);
}

std::optional<StoredAnalysis> AnalysisStore::find(const QString& path, const SongFileKey& key, bool withOverview)
{
    if (!m_db)
        return std::nullopt;
    const QByteArray bytes = encodeFileName(path);
    Statement s(m_db, withOverview ? "SELECT size, mtime_ns, version, error, bpm, first_beat, loudness, peak, start, "
                                     "\"end\", duration, overview, overview IS NOT NULL FROM song_analysis "
                                     "WHERE path = ?1"
                                   : "SELECT size, mtime_ns, version, error, bpm, first_beat, loudness, peak, start, "
                                     "\"end\", duration, NULL, overview IS NOT NULL FROM song_analysis "
                                     "WHERE path = ?1");
    if (s.prepared() != SQLITE_OK) {
        if (damaged(s.prepared()))
            recover();
        return std::nullopt;
    }
    sqlite3_bind_blob(s.get(), 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) {
        if (damaged(rc))
            recover();
        return std::nullopt;
    }
    sqlite3_stmt* row = s.get();
    if (sqlite3_column_int64(row, 0) != key.size || sqlite3_column_int64(row, 1) != key.mtimeNs
        || sqlite3_column_int(row, 2) != kAnalysisVersion)
        return std::nullopt;
    StoredAnalysis out;
    if (sqlite3_column_type(row, 3) != SQLITE_NULL) {
        out.error = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, 3)));
        return out;
    }
    AnalysisResult r;
    r.bpm = columnTime(row, 4);
    r.firstBeat = columnTime(row, 5);
    r.loudness = columnOptional(row, 6);
    r.peak = columnOptional(row, 7);
    r.start = columnTime(row, 8);
    r.end = columnTime(row, 9);
    r.duration = columnTime(row, 10);
    if (const auto* blob = static_cast<const char*>(sqlite3_column_blob(row, 11)))
        r.overview = decodeOverview(QByteArrayView(blob, sqlite3_column_bytes(row, 11))).value_or(WaveformOverview {});
    out.overviewKept = sqlite3_column_int(row, 12) != 0;
    bringIntoRange(r);
    out.result = std::move(r);
    return out;
}

bool AnalysisStore::put(const QString& path, const SongFileKey& key, const StoredAnalysis& analysis)
{
    if (!m_db)
        return false;
    const QByteArray bytes = encodeFileName(path);
    Statement s(m_db, "INSERT OR REPLACE INTO song_analysis (path, size, mtime_ns, version, error, bpm, first_beat, "
                      "loudness, peak, start, \"end\", duration, overview) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    if (s.prepared() != SQLITE_OK) {
        if (damaged(s.prepared()))
            recover();
        return false;
    }
    sqlite3_stmt* st = s.get();
    sqlite3_bind_blob(st, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, key.size);
    sqlite3_bind_int64(st, 3, key.mtimeNs);
    sqlite3_bind_int(st, 4, kAnalysisVersion);
    const AnalysisResult empty;
    const AnalysisResult& r = analysis.result ? *analysis.result : empty;
    QByteArray error;
    if (analysis.result) {
        sqlite3_bind_null(st, 5);
    } else {
        error = (analysis.error.isEmpty() ? QStringLiteral("failed") : analysis.error).toUtf8();
        sqlite3_bind_text(st, 5, error.constData(), int(error.size()), SQLITE_TRANSIENT);
    }
    sqlite3_bind_double(st, 6, r.bpm);
    sqlite3_bind_double(st, 7, r.firstBeat);
    bindOptional(st, 8, r.loudness);
    bindOptional(st, 9, r.peak);
    sqlite3_bind_double(st, 10, r.start);
    sqlite3_bind_double(st, 11, r.end);
    sqlite3_bind_double(st, 12, r.duration);
    // A failure has no overview; a result has one, empty for an empty song.
    QByteArray overview;
    if (analysis.result) {
        overview = encodeOverview(r.overview);
        sqlite3_bind_blob(st, 13, overview.constData(), int(overview.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(st, 13);
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE)
        return true;
    if (damaged(rc))
        recover();
    return false;
}

int AnalysisStore::count()
{
    if (!m_db)
        return 0;
    Statement s(m_db, "SELECT count(*) FROM song_analysis");
    if (s.prepared() != SQLITE_OK || sqlite3_step(s.get()) != SQLITE_ROW)
        return 0;
    return sqlite3_column_int(s.get(), 0);
}

QString AnalysisStore::takeNotice()
{
    return std::exchange(m_notice, QString());
}
