/*
 * Points SPINHALL_HOME at a temporary folder for an object's lifetime, builds a child program's
 * environment around the same folder, and locates fixtures.
 */
#include "support/TestHome.h"

#include <cstdlib>

TestHome::TestHome()
{
    // Kept apart from the value, since qgetenv returns an empty array both for an unset variable
    // and for an empty one.
    m_hadHome = qEnvironmentVariableIsSet("SPINHALL_HOME");
    m_oldHome = qgetenv("SPINHALL_HOME");
    qputenv("SPINHALL_HOME", m_dir.path().toLocal8Bit());
}

TestHome::~TestHome()
{
    if (m_hadHome)
        qputenv("SPINHALL_HOME", m_oldHome);
    else
        qunsetenv("SPINHALL_HOME");
}

QProcessEnvironment TestHome::programEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SPINHALL_HOME"), dir());
    env.insert(QStringLiteral("SPINHALL_AUDIO"), QStringLiteral("null"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return env;
}

QString fixturePath(const QString& name)
{
    return QStringLiteral(SPINHALL_FIXTURES_DIR) + QLatin1Char('/') + name + QStringLiteral(".mp3");
}
