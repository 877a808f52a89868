/*
 * Spins a Qt event loop on the calling thread for a fixed span, so that timers and queued calls
 * get delivered.
 */
#include "support/RealTime.h"

#include <QEventLoop>
#include <QTimer>

RealTimeLoop::RealTimeLoop()
{
    if (!QCoreApplication::instance())
        m_app.emplace(m_argc, m_argv);
}

void RealTimeLoop::run(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int RealTimeLoop::stressMs()
{
    const int ms = qEnvironmentVariableIntValue("SPINHALL_STRESS_MS");
    // An unset, non-numeric, zero or negative value gives 300.
    return ms > 0 ? ms : 300;
}
