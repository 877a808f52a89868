/*
 * Looks for the manual's first page in places worked out from the program's folder and hands it to
 * the desktop's browser. The search and the not-found message share one ordered list of places, so
 * the place named is one that was tried.
 */
#include "app/HelpManual.h"

#include "platform/Messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString kManualPage = QStringLiteral("share/spinhall/manual/index.html");

// Installed: <prefix>/bin/spinhall.  Build tree: build/src/app/spinhall, and the tests
// in build/tests.
QStringList candidates(const QString& programDir)
{
    const QDir dir(programDir);
    // cleanPath works on the text alone: /usr/bin gives /usr/share/spinhall/manual/index.html, and
    // build/src/app reaches build/share only through the second entry.
    return { QDir::cleanPath(dir.filePath(QStringLiteral("../") + kManualPage)),
             QDir::cleanPath(dir.filePath(QStringLiteral("../../") + kManualPage)) };
}

} // namespace

QString FindManual(const QString& programDir)
{
    // The first regular file wins; a folder of that name does not count.
    for (const QString& path : candidates(programDir))
        if (QFileInfo(path).isFile())
            return path;
    return QString();
}

bool OpenManual(const QString& programDir, MessageService& messages)
{
    const QString page = FindManual(programDir);
    if (page.isEmpty()) {
        messages.show(Message { QStringLiteral("Spinhall's manual was not found.  It belongs in:\n%1")
                                    .arg(candidates(programDir).constFirst()),
                                appTitle(), MsgIcon::Warning });
        return false;
    }
    // The desktop's launcher runs detached: the window does not wait for the browser.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page))) {
        messages.show(Message { QStringLiteral("No web browser could be started to show Spinhall's manual.  "
                                               "It can be opened by hand from:\n%1")
                                    .arg(page),
                                appTitle(), MsgIcon::Warning });
        return false;
    }
    // True means only that the launcher took the page.
    return true;
}
