/*
 * Turns the URLs of a drop into local paths, keeping their order and skipping those that yield
 * none.
 */
#include "playlists/ShellDrop.h"

#include "platform/FileNames.h"

QStringList localFilesFromUrls(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and %FF becomes the
        // single byte 0xFF.
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!bytes.isEmpty())
            paths.append(decodeFileName(bytes));
    }
    return paths;
}
