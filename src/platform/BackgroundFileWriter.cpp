#include "platform/BackgroundFileWriter.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/FileBackups.h"

BackgroundFileWriter::BackgroundFileWriter(Clock& clock, FailureFn onFailure)
    : m_clock(clock)
    , m_onFailure(std::move(onFailure))
{
    m_worker = m_clock.startWorker("file writer", kTickMs, [this] { Tick(); }, WorkerPriority::Normal);
}

BackgroundFileWriter::~BackgroundFileWriter()
{
    m_worker->stop();
    *m_alive = false;
    Flush();
}

void BackgroundFileWriter::Write(const QString& path, QByteArray bytes, int backupGenerations)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.insert(path, Pending { std::move(bytes), backupGenerations });
    }
}

bool BackgroundFileWriter::WriteNow(const QString& path, QByteArrayView bytes, int backupGenerations, QString* error)
{
    QString noBackup;
    bool ok = false;
    {
        std::lock_guard<std::mutex> io(m_ioMutex);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pending.remove(path);
        }
        ok = WriteOne(path, bytes, backupGenerations, error, &noBackup);
    }
    // On this thread, now (a save at close is followed by no event loop that could show a
    // posted report), and with no lock held: the report may open a message box.
    if (!noBackup.isEmpty() && m_onFailure)
        m_onFailure(WriteFault::NoBackup, path, noBackup);
    return ok;
}

void BackgroundFileWriter::Flush()
{
    Tick();
}

bool BackgroundFileWriter::HasPending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_pending.isEmpty();
}

void BackgroundFileWriter::Tick()
{
    // The io lock first: a file taken from the queue is written before anyone else
    // writes it, so an older content never lands after a newer one.
    std::lock_guard<std::mutex> io(m_ioMutex);
    for (;;) {
        QString path;
        Pending job;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_pending.isEmpty())
                return;
            auto it = m_pending.begin();
            path = it.key();
            job = std::move(it.value());
            m_pending.erase(it);
        }
        QString error, noBackup;
        if (!WriteOne(path, job.bytes, job.backupGenerations, &error, &noBackup))
            ReportFailure(WriteFault::NotSaved, path, error);
        else if (!noBackup.isEmpty())
            ReportFailure(WriteFault::NoBackup, path, noBackup);
    }
}

bool BackgroundFileWriter::WriteOne(const QString& path, QByteArrayView bytes, int backupGenerations, QString* error,
                                    QString* noBackup)
{
    // Tried once a run: a second try would keep this run's content, not what the run found.
    QString rotation;
    if (backupGenerations > 0 && !m_rotated.contains(path)) {
        rotateBackups(path, backupGenerations, &rotation);
        m_rotated.insert(path);
    }
    QString why;
    const bool ok = writeFileAtomically(path, bytes, &why);
    if (ok) {
        m_failing.remove(path);
        *noBackup = rotation;
    } else if (error) {
        *error = why;
    }
    return ok;
}

void BackgroundFileWriter::ReportFailure(WriteFault fault, const QString& path, const QString& error)
{
    if (!m_onFailure)
        return;
    if (fault == WriteFault::NotSaved) {
        if (m_failing.contains(path))
            return;
        m_failing.insert(path);
    }
    m_clock.post([alive = std::weak_ptr<bool>(m_alive), report = m_onFailure, fault, path, error] {
        if (const auto a = alive.lock(); a && *a)
            report(fault, path, error);
    });
}

QString writeFaultMessage(WriteFault fault, const QString& path, const QString& error)
{
    if (fault == WriteFault::NoBackup)
        return noBackupMessage(path, error);
    return QStringLiteral("\"%1\" could not be saved (%2). Spinhall will keep trying after every change.").arg(path, error);
}
