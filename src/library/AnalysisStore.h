#pragma once
// The analysis results kept between runs: an SQLite database beside the song database.
//
// A result is kept under the song file's path (its bytes), with the file's size and
// modification time: a lookup finds it only while the file still has both, so a changed
// file is analysed again, while a rescan that renumbers the library keeps every result.
// Failures are kept too (with their reason), so a file that cannot be decoded is not
// tried at every start; a changed file is tried again.
//
// The database runs in write-ahead-log mode and each result is its own transaction: a
// kill or a power loss at any moment loses at most the result being written.  A
// database that SQLite finds damaged, or that is no database of ours, is set aside
// ("<name>.damaged-<time>", its log beside it) and a new one made; notice() then says so,
// once.  A database that cannot be made at all (an unwritable folder, which the program
// reports at start for all its files) leaves the store closed, without a notice:
// lookups find nothing and puts keep nothing.
//
// Threads: not thread-safe; its owner serialises the calls (AnalysisService holds a lock).

#include "library/AnalysisResult.h"

#include <QString>

#include <cstdint>
#include <optional>

struct sqlite3;

// What identifies the version of a song file that a result was made from.
struct SongFileKey {
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0; // modification time, ns since the epoch
    bool operator==(const SongFileKey&) const = default;
};
// The key of the file at path now; none when it cannot be looked at.
std::optional<SongFileKey> songFileKey(const QString& path);

struct StoredAnalysis {
    std::optional<AnalysisResult> result; // none: the analysis failed
    QString error;                        // why, then
    // The result's overview is kept (whether or not it was read): a result kept before
    // overviews were made has none, and is worth analysing again.
    bool overviewKept = false;
};

inline const QString& analysisDatabaseFileName()
{
    static const QString name = QStringLiteral("spinhallanalysis.db");
    return name;
}

class AnalysisStore {
public:
    explicit AnalysisStore(QString path);
    ~AnalysisStore();
    AnalysisStore(const AnalysisStore&) = delete;
    AnalysisStore& operator=(const AnalysisStore&) = delete;

    // Opens the database, making it when missing and setting it aside when damaged.
    // False when no database could be had.
    bool open();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    // The result kept for path, when it was made by this analysis from the file as key
    // describes it; its overview only when asked for.  Whatever the file holds, what
    // comes back is in range: times within the song and in order, a tempo of
    // 0..SongRange::MaxBpm, finite levels, a peak at most 0 dBFS, an overview that
    // decodes whole or none.
    std::optional<StoredAnalysis> find(const QString& path, const SongFileKey& key, bool withOverview = true);
    // Keeps a result (or a failure) for path; replaces what was kept for it.
    bool put(const QString& path, const SongFileKey& key, const StoredAnalysis& analysis);
    // How many songs have a result kept.
    int count();

    // What the user should be told about the store (a damaged database set aside), once:
    // empty after it has been taken.
    QString takeNotice();
    // Where the last damaged database went; empty when none was set aside.
    QString setAsidePath() const { return m_setAside; }

private:
    enum class Opened { Ok, Damaged, Failed };
    Opened tryOpen();
    void close();
    // A damaged database (still open, m_db): set aside with its log, make a new one,
    // say so.
    void recover();
    bool damaged(int code) const;

    QString m_path;
    sqlite3* m_db = nullptr;
    QString m_notice;
    QString m_setAside;
};
