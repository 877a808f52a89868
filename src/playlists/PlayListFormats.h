#pragma once
// The play list file types: our own ("*.doc", PlayListFile.h) and the two that other
// players on Linux read and write, chosen by the file name's extension.
//
// M3U ("*.m3u", "*.m3u8"): one entry per line; lines beginning with "#" are comments or
// directives, of which "#EXTINF:<seconds>,<title>" describes the entry below it.  We
// write "#EXTM3U", then an "#EXTINF" line and the full path for each entry.
//
// PLS ("*.pls"): an INI-like "[playlist]" section with File1..FileN, Title1..TitleN and
// Length1..LengthN, then NumberOfEntries and Version=2.  Readers take every FileN in the
// order of N and ignore NumberOfEntries, which other programs often get wrong.
//
// Paths are the file system's bytes, UTF-8 in practice (a ".m3u8" list may begin with a
// byte-order mark, which is skipped).  A relative path belongs to the list's folder, and
// "." and ".." are resolved by the names ("../music/a.mp3"); a "file://" address is its
// local file.  An entry written on Windows ("C:\..." or
// "\\server\...") or a web address names no file here: it is left out and reported.  So
// is an entry that holds a NUL byte, in any type of list (raw, or "%00" in a file
// address), which names no file anywhere.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

enum class PlayListFormat { Spinhall, M3u, Pls };

// The type of a play list file by its name: ".m3u" and ".m3u8" M3U, ".pls" PLS (letter
// case ignored), anything else our own.
PlayListFormat playListFormatOf(const QString& fileName);
// True for the types other players write (a file manager may drop them on the list).
bool isForeignPlayListFile(const QString& fileName);

// The file dialogs' type lists.  Opening offers every type together first; saving
// offers our own first, with its extension as the default.
QString playListOpenFilter();
QString playListSaveFilter();

struct ListedPaths {
    bool recognised = false; // the bytes are a play list of the type (else nothing below)
    QStringList paths;       // full paths, in list order
    QStringList skipped;     // entries naming no file here, as written (bytes as in FileNames.h)
};

// The entries of a play list file of the type, with relative paths made full against
// listFolder (which ends without "/").
ListedPaths readPlayList(PlayListFormat format, QByteArrayView bytes, const QString& listFolder);

struct PlayListSong {
    QString path;     // full path
    QString title;    // what other players show for it
    int seconds = -1; // length; -1 when not known
};

// The bytes of a play list file of the type.  Our own type cannot hold some paths (see
// formatPlayListFile): those are left out and added to refused when given.
QByteArray writePlayList(PlayListFormat format, const std::vector<PlayListSong>& songs,
                         QStringList* refused = nullptr);

// The seconds of a length text "mm:ss"; -1 for anything else.
int secondsOfLengthText(const QString& length);
