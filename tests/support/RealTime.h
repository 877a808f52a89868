#pragma once
// For the few tests that run on real threads and real time (everything else runs on
// VirtualClock): an event loop for the real clock's timers and posted song ends.
// scripts/tsan.sh runs these tests for longer through SPINHALL_STRESS_MS.

#include <QCoreApplication>

#include <optional>

class RealTimeLoop {
public:
    // Makes a QCoreApplication when the process has none; the real clock's timers need
    // one before they start.
    RealTimeLoop();
    RealTimeLoop(const RealTimeLoop&) = delete;
    RealTimeLoop& operator=(const RealTimeLoop&) = delete;

    // Runs this thread's event loop for ms milliseconds.
    void run(int ms);

    // How long a random stress runs: SPINHALL_STRESS_MS, else 300 ms.
    static int stressMs();

private:
    int m_argc = 1;
    char m_name[16] = "spinhall-tests";
    char* m_argv[2] = { m_name, nullptr };
    std::optional<QCoreApplication> m_app;
};
