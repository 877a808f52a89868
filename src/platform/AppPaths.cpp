/*
 * Works out two locations, the settings file and the data folder, either from the environment or
 * from a single portable folder, and keeps them as plain strings. The two factory functions only
 * compute paths; folders appear on disk when ensureDirs or one of the writability checks runs,
 * since those checks create a missing folder before probing it.
 */
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

QString envDir(const char* name, const char* fallbackBelowHome)
{
    const QString v = qEnvironmentVariable(name);
    // The XDG rules: an unset, empty or relative value means the default.
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return QDir::cleanPath(v);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackBelowHome));
}

bool canMakeFileIn(const QString& folder)
{
    // The constructor only stores the name template; open() creates the file, after mkpath has
    // made the folder, and the destructor removes it again.
    QTemporaryFile probe(folder + QStringLiteral("/.spinhall-write-test-XXXXXX"));
    return QDir().mkpath(folder) && probe.open();
}

QString settingsFolder(const QString& settingsFile)
{
    return QFileInfo(settingsFile).absolutePath();
}

} // namespace

AppPaths AppPaths::fromEnvironment()
{
    const QString home = qEnvironmentVariable("SPINHALL_HOME");
    if (!home.isEmpty())
        return portable(home);
    AppPaths p;
    p.m_settingsFile = envDir("XDG_CONFIG_HOME", ".config") + QStringLiteral("/Quillon/Spinhall.conf");
    p.m_dataDir = envDir("XDG_DATA_HOME", ".local/share") + QStringLiteral("/Quillon/Spinhall");
    return p;
}

AppPaths AppPaths::portable(const QString& dir)
{
    AppPaths p;
    // Made absolute here so that a later change of the working directory cannot move the files.
    const QString abs = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    p.m_settingsFile = abs + QStringLiteral("/Spinhall.conf");
    p.m_dataDir = abs;
    return p;
}

QString AppPaths::dataFile(const QString& name) const
{
    return m_dataDir + QLatin1Char('/') + name;
}

bool AppPaths::ensureDirs() const
{
    return QDir().mkpath(m_dataDir) && QDir().mkpath(QFileInfo(m_settingsFile).absolutePath());
}

bool AppPaths::settingsWritable() const
{
    return canMakeFileIn(settingsFolder(m_settingsFile));
}

bool AppPaths::dataWritable() const
{
    return canMakeFileIn(QDir(m_dataDir).absolutePath());
}

QStringList AppPaths::unwritableFolders() const
{
    QStringList unwritable;
    // In portable mode both entries are the same folder; once it has failed, the contains test
    // keeps it from being probed and listed again.
    for (const QString& folder : { settingsFolder(m_settingsFile), QDir(m_dataDir).absolutePath() }) {
        if (!unwritable.contains(folder) && !canMakeFileIn(folder))
            unwritable << folder;
    }
    return unwritable;
}
