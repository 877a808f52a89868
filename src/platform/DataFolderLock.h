#pragma once
// One running copy of the program per data folder.
//
// The copy that opens a window holds an exclusive flock(2) on "Spinhall.lock" in the data
// folder for as long as it runs; the kernel lets go of it when the process ends, however
// it ends, so a crash never leaves the folder locked.  The file holds the holder's
// process id as text, for a second start to tell which copy it is talking to.
//
// Commands without a window (--render-mix) take no lock: they read the data files and
// write nothing there.

#include <QString>

#include <sys/types.h>

class DataFolderLock {
public:
    enum class State {
        Held,        // this process holds the folder
        HeldByOther, // another running copy does
        Unavailable, // the folder cannot be locked (no lock file can be made, no flock)
    };

    // Tries once, without waiting.  The folder must exist.
    explicit DataFolderLock(const QString& dataDir);
    // Lets go of the lock (when held).
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return m_state; }
    // Why the folder could not be locked (Unavailable).
    QString error() const { return m_error; }
    // The holder's process id as its lock file gives it (HeldByOther); 0 when unknown.
    pid_t holderPid() const { return m_holderPid; }

    static QString fileName() { return QStringLiteral("Spinhall.lock"); }

private:
    int m_fd = -1;
    State m_state = State::Unavailable;
    QString m_error;
    pid_t m_holderPid = 0;
};
