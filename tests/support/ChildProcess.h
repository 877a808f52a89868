#pragma once
// A program started by a test (a server, a process to kill), with fork and exec.
//
// Not QProcess: Qt starts its children with a vfork-like clone that ThreadSanitizer does
// not follow, and every real-thread test run after it in the same program then reports
// races that are not there.  Plain fork, which ThreadSanitizer knows, has no such effect.
//
// The child's output can be taken through a pipe; its input is a pipe the test holds
// open, so a child that reads it ends when the test does.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

class ChildProcess {
public:
    ChildProcess() = default;
    // Kills a child still running and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program (looked up in PATH) with args; its output comes through output()
    // when captured, goes to outputFile when given, and is dropped otherwise.
    bool start(const QString& program, const QStringList& args, bool captureOutput = false,
               const QString& outputFile = QString());
    bool running();
    pid_t pid() const { return m_pid; }

    // What the child wrote since the last call, waiting up to waitMs (real time) for it.
    QByteArray read(int waitMs);

    void signal(int sig);
    // Waits up to ms (real time) for the end; true when it ended.  killed: by a signal.
    bool wait(int ms, bool* killed = nullptr);

private:
    pid_t m_pid = -1;
    int m_output = -1; // read end of the child's output
    int m_input = -1;  // write end of the child's input
    bool m_killed = false;
};
