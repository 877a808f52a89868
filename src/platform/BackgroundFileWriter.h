#pragma once
// Writes data files off the user-interface thread, for saves that happen while music
// plays (the history after every song, the play list after every change).
//
// Write() hands over the file's whole new content and returns at once; a worker of the
// clock writes it atomically on its next tick (every kTickMs).  Content handed over for
// a file whose earlier content is still waiting replaces it: only the newest is written.
// Each file is rotated (FileBackups.h) before its first replacement of the run when it
// asks for backups.
//
// A failed write is reported through onFailure on the user-interface thread (posted
// through the clock), once per file until a write of it succeeds again.  A write that
// succeeded although the file's backup could not be made is reported the same way, as
// WriteFault::NoBackup (once: a file is rotated once a run).
//
// Thread: Write, WriteNow and Flush on the user-interface thread; the clock's worker
// does the background writes.  On a virtual clock the worker is a timer, so tests write
// deterministically by advancing time.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class Clock;
class ClockWorker;

enum class WriteFault {
    NotSaved, // the file keeps its earlier content
    NoBackup, // the file was replaced, but its earlier content could not be kept as a backup
};

// The message a fault is reported with.
QString writeFaultMessage(WriteFault fault, const QString& path, const QString& error);

class BackgroundFileWriter {
public:
    static constexpr int kTickMs = 100;
    using FailureFn = std::function<void(WriteFault fault, const QString& path, const QString& error)>;

    explicit BackgroundFileWriter(Clock& clock, FailureFn onFailure = {});
    // Writes what is still waiting, then stops the worker.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    void Write(const QString& path, QByteArray bytes, int backupGenerations = 0);
    // Writes on the calling thread, now, replacing anything waiting for the same file.  A
    // missing backup is reported at once, on the calling thread.
    bool WriteNow(const QString& path, QByteArrayView bytes, int backupGenerations = 0, QString* error = nullptr);
    // Writes everything waiting, on the calling thread.
    void Flush();
    bool HasPending() const;

private:
    struct Pending {
        QByteArray bytes;
        int backupGenerations = 0;
    };
    void Tick();
    // noBackup gets why the file's backup could not be made, when it was written without one.
    bool WriteOne(const QString& path, QByteArrayView bytes, int backupGenerations, QString* error, QString* noBackup);
    void ReportFailure(WriteFault fault, const QString& path, const QString& error);

    Clock& m_clock;
    FailureFn m_onFailure;
    std::unique_ptr<ClockWorker> m_worker;
    mutable std::mutex m_mutex;   // m_pending
    std::mutex m_ioMutex;         // one write at a time; m_rotated, m_failing
    QHash<QString, Pending> m_pending;
    QSet<QString> m_rotated;      // files already rotated this run
    QSet<QString> m_failing;      // files whose last write failed (and were reported)
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
