/*
 * Keeps the list of targets and the name of the current input in function-local statics. They are
 * built on first use, so a registration that runs while another source file initialises its
 * statics finds the list ready, whatever the order. A failed check prints to stderr, flushes and
 * aborts.
 */
#include "FuzzTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

QList<FuzzTarget>& registry()
{
    static QList<FuzzTarget> targets;
    return targets;
}

QByteArray& inputName()
{
    static QByteArray name;
    return name;
}

} // namespace

bool registerFuzzTarget(const FuzzTarget& target)
{
    registry().append(target);
    // The result lets a static's initialiser make the call before main() starts.
    return true;
}

const QList<FuzzTarget>& fuzzTargets()
{
    return registry();
}

void setFuzzInputName(const QByteArray& name)
{
    inputName() = name;
}

void fuzzPropertyFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, condition);
    if (!inputName().isEmpty())
        std::fprintf(stderr, "  input: %s\n", inputName().constData());
    std::fflush(stderr);
    std::abort();
}

QString fuzzScratchDir()
{
    // In memory where there is a tmpfs: targets write and fsync a file per input.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/spinhall-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/spinhall-fuzz-XXXXXX"));
    return dir.path();
}
