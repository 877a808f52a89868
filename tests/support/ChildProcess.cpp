/*
 * Runs a child with its standard streams redirected and tracks it until it is reaped. A positive
 * m_pid means a child not yet reaped; wait() collects it, sets m_pid to -1 and remembers in
 * m_killed how it ended. running() is a wait of zero length, so it may reap the child too, and
 * later calls to wait() answer from m_killed.
 */
#include "support/ChildProcess.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

ChildProcess::~ChildProcess()
{
    if (running()) {
        signal(SIGKILL);
        wait(10000);
    }
    if (m_output >= 0)
        ::close(m_output);
    if (m_input >= 0)
        ::close(m_input);
}

bool ChildProcess::start(const QString& program, const QStringList& args, bool captureOutput, const QString& outputFile)
{
    // Everything the child needs is made before the fork: after it, only exec.
    std::vector<QByteArray> words { QFile::encodeName(program) };
    for (const QString& a : args)
        words.push_back(a.toLocal8Bit());
    // These pointers lead into the buffers of words, which must stay unchanged until the exec.
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    int out[2] = { -1, -1 };
    int in[2] = { -1, -1 };
    // Close-on-exec keeps the child from holding the write end of its own input, which would hide
    // the end of input from it. The dup2() copies do not inherit the flag and survive.
    if (pipe2(in, O_CLOEXEC) != 0 || (captureOutput && pipe2(out, O_CLOEXEC) != 0))
        return false;
    const int sink = outputFile.isEmpty() ? ::open("/dev/null", O_WRONLY | O_CLOEXEC)
                                          : ::open(QFile::encodeName(outputFile).constData(),
                                                   O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    m_pid = fork();
    if (m_pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(captureOutput ? out[1] : sink, STDOUT_FILENO);
        dup2(sink, STDERR_FILENO);
        execvp(argv[0], argv.data());
        // Reached only when the exec fails. _exit() skips the exit handlers and stdio buffers
        // copied from the test; start() has still returned true.
        _exit(127);
    }
    ::close(in[0]);
    m_input = in[1];
    if (captureOutput) {
        ::close(out[1]);
        m_output = out[0];
        // Lets the loop in read() stop at an empty pipe instead of blocking.
        fcntl(m_output, F_SETFL, O_NONBLOCK);
    }
    if (sink >= 0)
        ::close(sink);
    m_killed = false;
    return m_pid > 0;
}

bool ChildProcess::running()
{
    return m_pid > 0 && !wait(0);
}

QByteArray ChildProcess::read(int waitMs)
{
    QByteArray got;
    if (m_output < 0)
        return got;
    pollfd p { m_output, POLLIN, 0 };
    ::poll(&p, 1, waitMs);
    char buffer[4096];
    for (ssize_t n; (n = ::read(m_output, buffer, sizeof buffer)) > 0;)
        got.append(buffer, qsizetype(n));
    return got;
}

void ChildProcess::signal(int sig)
{
    // kill() with -1 would signal every process it may reach.
    if (m_pid > 0)
        ::kill(m_pid, sig);
}

bool ChildProcess::wait(int ms, bool* killed)
{
    if (m_pid <= 0) {
        if (killed)
            *killed = m_killed;
        return true;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        // ECHILD means there is no such child left to collect; it counts as ended, not as killed.
        if (done == m_pid || (done < 0 && errno == ECHILD)) {
            m_killed = done == m_pid && WIFSIGNALED(status);
            m_pid = -1;
            if (killed)
                *killed = m_killed;
            return true;
        }
        // Checked after waitpid(), so a wait of 0 ms still looks once.
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
