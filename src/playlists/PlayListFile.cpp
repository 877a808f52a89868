/*
 * Turns a list of paths into the bytes of a play list file and reads such bytes back into paths.
 * Writing first tests each path for whatever the reader would cut or split, so refused paths leave
 * no partial line. Reading checks the header line, then keeps the text before the first bar of
 * each line.
 */
#include "playlists/PlayListFile.h"

#include "library/SongText.h"

namespace {

bool isTrailingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The next line from pos: its bytes without the line feed and without a carriage
// return before it.  Moves pos past the line.
QByteArrayView nextLine(QByteArrayView bytes, qsizetype& pos)
{
    const qsizetype start = pos;
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) {
        end = bytes.size();
        pos = end;
    } else {
        pos = end + 1;
    }
    // The carriage return goes only when a line feed follows: "ab\r\n" has end 3, which drops to
    // 2, while pos is already 4.
    if (end > start && bytes[end - 1] == '\r' && end < bytes.size())
        --end;
    return bytes.sliced(start, end - start);
}

} // namespace

QString playListPathProblem(const QString& path)
{
    const QByteArray bytes = pathBytes(path);
    if (bytes.isEmpty())
        return QStringLiteral("no path");
    if (bytes.contains('|'))
        return QStringLiteral("holds a \"|\"");
    if (bytes.contains('\n'))
        return QStringLiteral("holds a line break");
    if (bytes.contains('\0'))
        return QStringLiteral("holds a NUL byte");
    // back() needs at least one byte, which the "no path" test above ensures.
    if (isTrailingSpace(bytes.back()))
        return QStringLiteral("ends with white space");
    return {};
}

QByteArray formatPlayListFile(const QStringList& paths, QStringList* refused)
{
    QByteArray out(kPlayListHeader);
    out += '\n';
    for (const QString& path : paths)
        if (appendPlayListPath(out, path, refused))
            out += '\n';
    return out;
}

bool appendPlayListPath(QByteArray& out, const QString& path, QStringList* refused)
{
    if (!playListPathProblem(path).isEmpty()) {
        if (refused)
            refused->append(path);
        return false;
    }
    out += pathBytes(path);
    out += kPlayListSeparator;
    return true;
}

std::optional<QStringList> parsePlayListFile(QByteArrayView bytes)
{
    qsizetype pos = 0;
    if (nextLine(bytes, pos) != QByteArrayView(kPlayListHeader))
        return std::nullopt;
    QStringList paths;
    while (pos < bytes.size()) {
        const QByteArrayView line = nextLine(bytes, pos);
        const qsizetype bar = line.indexOf('|');
        if (bar < 0)
            continue;
        // In "/m/a.mp3   |   " the bar is at 11, and end steps back over three spaces to 8, the
        // length of the path.
        qsizetype end = bar;
        while (end > 0 && isTrailingSpace(line[end - 1]))
            --end;
        if (end > 0)
            paths.append(pathFromBytes(line.first(end)));
    }
    return paths;
}

QString listedPathToFullPath(const QString& listed, const QString& listFolder)
{
    if (listed.startsWith(QLatin1Char('/')))
        return listed;
    return listFolder + QLatin1Char('/') + listed;
}
