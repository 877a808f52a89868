/*
 * Keeps numbered copies of a file that is about to be replaced. rotateBackups first compares the
 * file with its newest backup and stops when they match, then shifts the older generations up by
 * one number and puts the current file into the freed first place. It must run before the
 * replacement, since it saves what the path holds at that moment.
 */
#include "platform/FileBackups.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

bool sameContent(const QString& a, const QString& b)
{
    const QFileInfo ia(a), ib(b);
    if (!ia.exists() || !ib.exists() || ia.size() != ib.size())
        return false;
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!fa.atEnd()) {
        if (fa.read(kChunk) != fb.read(kChunk))
            return false;
    }
    return fb.atEnd();
}

} // namespace

QString backupPath(const QString& path, int generation)
{
    return path + QLatin1Char('.') + QString::number(generation);
}

bool rotateBackups(const QString& path, int generations, QString* error)
{
    if (generations < 1 || !QFileInfo::exists(path))
        return true;
    const QString newest = backupPath(path, 1);
    if (sameContent(path, newest))
        return true;
    QFile::remove(backupPath(path, generations));
    // Counts downwards so that no backup is renamed over one that still has to move: with 3
    // generations, .3 is removed, .2 becomes .3, then .1 becomes .2. A missing generation just
    // makes its rename fail, which is ignored.
    for (int g = generations - 1; g >= 1; --g) {
        const QByteArray from = QFile::encodeName(backupPath(path, g));
        const QByteArray to = QFile::encodeName(backupPath(path, g + 1));
        (void)std::rename(from.constData(), to.constData());
    }
    // A link keeps the file's bytes where they are: the atomic replacement that follows
    // gives the name a new file and leaves this one to the backup.
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(newest).constData()) == 0)
        return true;
    QByteArray bytes;
    if (!readWholeFile(path, bytes)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    return writeFileAtomically(newest, bytes, error);
}

QString noBackupMessage(const QString& path, const QString& error)
{
    return QStringLiteral("\"%1\" was saved, but no backup of what it held before could be made (%2).").arg(path, error);
}
