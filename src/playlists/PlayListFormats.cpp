/*
 * Reads and writes play lists in three formats, picked by the file name's extension. M3U and PLS
 * input is cut into trimmed lines, and the entries found there all go through one function that
 * sorts them into playable paths and skipped ones. The Spinhall type is left to the functions of
 * PlayListFile.h. Lines are views into the caller's bytes, so those bytes must outlive the
 * parsing; the results are separate strings.
 */
#include "playlists/PlayListFormats.h"

#include "library/SongText.h"
#include "playlists/PlayListFile.h"
#include "playlists/ShellDrop.h"

#include <QDir>
#include <QUrl>

#include <cctype>
#include <map>

namespace {

bool isBlank(char c)
{
    // The set is spelled out, so no byte of a multi-byte UTF-8 character counts as blank, whatever
    // the locale.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// The lines of a text file, a byte-order mark in front skipped.
std::vector<QByteArrayView> linesOf(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    std::vector<QByteArrayView> lines;
    qsizetype start = 0;
    // For "a\nb" the line ends are 1 and 3, and start becomes 2, then 4, which stops the loop. A
    // line feed at the very end of the file therefore adds no empty line. Carriage returns go with
    // the trimming.
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        lines.push_back(trimmed(bytes.sliced(start, end - start)));
        start = end + 1;
    }
    return lines;
}

// The prefix must be given in lower case, because only the text is lowered before they are
// compared.
bool startsWithNoCase(QByteArrayView text, QByteArrayView prefix)
{
    return text.size() >= prefix.size() && text.first(prefix.size()).toByteArray().toLower() == prefix;
}

bool isWindowsPath(QByteArrayView entry)
{
    // The size test comes first, as three bytes are read. The cast is needed because isalpha is
    // undefined for negative values, which bytes above 127 can be where char is signed.
    const bool drive = entry.size() >= 3 && std::isalpha(static_cast<unsigned char>(entry[0])) && entry[1] == ':'
        && (entry[2] == '\\' || entry[2] == '/');
    return drive || entry.startsWith("\\\\");
}

// "scheme://..." (RFC 3986: a letter, then letters, digits, "+", "-" or "."), as "http://"
// or "rtsp://".  A path is never one, even with "://" in its names ("/music/a://b.mp3").
bool isWebAddress(QByteArrayView entry)
{
    const qsizetype colon = entry.indexOf("://");
    if (colon <= 0 || !std::isalpha(static_cast<unsigned char>(entry[0])))
        return false;
    for (char c : entry.first(colon)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// One listed entry into paths or skipped.
void addEntry(QByteArrayView entry, const QString& listFolder, ListedPaths& out)
{
    if (entry.isEmpty())
        return;
    // A path ends at its first NUL for the system: "/m/a.mp3\0junk" would play "/m/a.mp3".
    if (isWindowsPath(entry) || entry.contains('\0')) {
        out.skipped.append(pathFromBytes(entry));
        return;
    }
    if (startsWithNoCase(entry, "file://")) {
        // A file on another machine ("file://server/...") is no file here.
        const QUrl url = QUrl::fromEncoded(entry.toByteArray());
        const bool here = url.host().isEmpty() || url.host() == QLatin1String("localhost");
        const QStringList local = here ? localFilesFromUrls({ url }) : QStringList();
        if (local.isEmpty() || local.constFirst().contains(QChar(0))) // "%00"
            out.skipped.append(pathFromBytes(entry));
        else
            out.paths.append(QDir::cleanPath(local.constFirst())); // as the library knows it
        return;
    }
    if (isWebAddress(entry)) { // no file to play
        out.skipped.append(pathFromBytes(entry));
        return;
    }
    // Backslashes are left alone once the entry holds a "/", since on Linux a backslash can be
    // part of a file name.
    QByteArray path = entry.toByteArray();
    // A relative path written on Windows ("Music\a.mp3"), as on a stick made there.
    if (!path.startsWith('/') && path.contains('\\') && !path.contains('/'))
        path.replace('\\', '/');
    // "../music/a.mp3" from a list in "/home/dj/lists" is "/home/dj/music/a.mp3", which is
    // how the library knows it.
    out.paths.append(QDir::cleanPath(listedPathToFullPath(pathFromBytes(path), listFolder)));
}

ListedPaths readM3u(QByteArrayView bytes, const QString& listFolder)
{
    ListedPaths out;
    out.recognised = true; // any text is a list, if only of comments
    for (QByteArrayView line : linesOf(bytes)) {
        if (!line.startsWith('#'))
            addEntry(line, listFolder, out);
    }
    return out;
}

ListedPaths readPls(QByteArrayView bytes, const QString& listFolder)
{
    ListedPaths out;
    // The map puts the entries in number order however the file lists them: "File2=b" before
    // "File1=a" still gives a, then b. emplace leaves an existing key alone, so a repeated number
    // keeps its first entry.
    std::map<long long, QByteArrayView> files; // by N, the first of each N
    bool inPlaylist = false;
    for (QByteArrayView line : linesOf(bytes)) {
        if (line.startsWith('[')) {
            // Any other section header switches this off again, so "File" keys there are ignored,
            // while recognised stays true once it was set.
            inPlaylist = line.toByteArray().toLower() == "[playlist]";
            out.recognised = out.recognised || inPlaylist;
            continue;
        }
        if (!inPlaylist || !startsWithNoCase(line, "file"))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        bool ok = false;
        // The line starts with "file", which holds no "=", so eq is at least 4 and the length
        // cannot be negative. In "File12 = a.mp3" eq is 7, and the three bytes from 4 trim to
        // "12". A key such as "FileName" does not convert and is passed over.
        const long long n = trimmed(line.sliced(4, eq - 4)).toByteArray().toLongLong(&ok);
        if (ok)
            files.emplace(n, trimmed(line.sliced(eq + 1)));
    }
    if (!out.recognised)
        return out;
    for (const auto& [n, entry] : files)
        addEntry(entry, listFolder, out);
    return out;
}

// A path as a list line: its bytes, or a file address where the bytes would not survive
// a line-based reader (a line break inside, blanks at the end).
QByteArray entryText(const QString& path)
{
    const QByteArray bytes = pathBytes(path);
    const bool awkward = bytes.contains('\n') || bytes.contains('\r') || (!bytes.isEmpty() && isBlank(bytes.back()));
    if (!awkward)
        return bytes;
    return "file://" + bytes.toPercentEncoding("/");
}

// A title on one line.
QByteArray titleText(const QString& title)
{
    // A line break in a title would start a new line that readers take for an entry or a key of
    // its own.
    QString t = title;
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t.toUtf8();
}

QByteArray writeM3u(const std::vector<PlayListSong>& songs)
{
    QByteArray out("#EXTM3U\n");
    for (const PlayListSong& s : songs) {
        // An unknown length goes out as it is stored, giving "#EXTINF:-1,title".
        out += "#EXTINF:" + QByteArray::number(s.seconds) + ',' + titleText(s.title) + '\n';
        out += entryText(s.path) + '\n';
    }
    return out;
}

QByteArray writePls(const std::vector<PlayListSong>& songs)
{
    QByteArray out("[playlist]\n");
    int n = 0;
    for (const PlayListSong& s : songs) {
        // Counting up first makes the numbering start at 1 and leaves n as the number of songs for
        // NumberOfEntries, 0 for an empty list.
        const QByteArray number = QByteArray::number(++n);
        out += "File" + number + '=' + entryText(s.path) + '\n';
        out += "Title" + number + '=' + titleText(s.title) + '\n';
        out += "Length" + number + '=' + QByteArray::number(s.seconds) + '\n';
    }
    out += "NumberOfEntries=" + QByteArray::number(n) + "\nVersion=2\n";
    return out;
}

} // namespace

PlayListFormat playListFormatOf(const QString& fileName)
{
    if (fileName.endsWith(QLatin1String(".m3u"), Qt::CaseInsensitive)
        || fileName.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive))
        return PlayListFormat::M3u;
    if (fileName.endsWith(QLatin1String(".pls"), Qt::CaseInsensitive))
        return PlayListFormat::Pls;
    return PlayListFormat::Spinhall;
}

bool isForeignPlayListFile(const QString& fileName)
{
    return playListFormatOf(fileName) != PlayListFormat::Spinhall;
}

QString playListOpenFilter()
{
    return QStringLiteral("Play Lists(*.doc *.m3u *.m3u8 *.pls);;Spinhall Play Lists(*.doc);;"
                          "M3U Play Lists(*.m3u *.m3u8);;PLS Play Lists(*.pls)");
}

QString playListSaveFilter()
{
    return QStringLiteral("Play Lists(*.doc);;M3U Play Lists(*.m3u *.m3u8);;PLS Play Lists(*.pls)");
}

ListedPaths readPlayList(PlayListFormat format, QByteArrayView bytes, const QString& listFolder)
{
    switch (format) {
    case PlayListFormat::M3u:
        return readM3u(bytes, listFolder);
    case PlayListFormat::Pls:
        return readPls(bytes, listFolder);
    case PlayListFormat::Spinhall:
        break;
    }
    ListedPaths out;
    const auto listed = parsePlayListFile(bytes);
    if (!listed)
        return out;
    out.recognised = true;
    for (const QString& line : *listed) {
        if (line.contains(QChar(0)))
            out.skipped.append(line);
        else
            out.paths.append(listedPathToFullPath(line, listFolder));
    }
    return out;
}

// Titles and lengths are used only by the M3U and PLS writers; the Spinhall type keeps just the
// paths. Only that type can refuse a path, so for the other two refused is left untouched.
QByteArray writePlayList(PlayListFormat format, const std::vector<PlayListSong>& songs, QStringList* refused)
{
    switch (format) {
    case PlayListFormat::M3u:
        return writeM3u(songs);
    case PlayListFormat::Pls:
        return writePls(songs);
    case PlayListFormat::Spinhall:
        break;
    }
    QStringList paths;
    paths.reserve(qsizetype(songs.size()));
    for (const PlayListSong& s : songs)
        paths.append(s.path);
    return formatPlayListFile(paths, refused);
}

int secondsOfLengthText(const QString& length)
{
    const qsizetype colon = length.indexOf(QLatin1Char(':'));
    // Both a missing colon and an empty minutes part (":30") end here.
    if (colon <= 0)
        return -1;
    bool okMinutes = false;
    bool okSeconds = false;
    const int minutes = length.left(colon).toInt(&okMinutes);
    const int seconds = length.mid(colon + 1).toInt(&okSeconds);
    // "03:25" gives 3 * 60 + 25 = 205. "1:02:03" gives -1, because "02:03" after the first colon
    // is not a number. Seconds above 59 are accepted, so "3:75" is 255.
    return okMinutes && okSeconds && minutes >= 0 && seconds >= 0 ? minutes * 60 + seconds : -1;
}
