#pragma once
// Play list files ("*.doc"): 8-bit text, one line per entry, each ended by a single line
// feed.
//
//   Spinhall Playlist
//   /home/dj/Music/a.mp3   |   
//   /media/usb/b.mp3   |   
//
// A line holds the entry's full path (the file system's bytes) followed by "   |   ".
// Readers accept lines ended by a line feed, a carriage return and line feed, or the end
// of the file; what follows the first "|" on a line is ignored (saved played lists add
// columns there).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

inline constexpr char kPlayListHeader[] = "Spinhall Playlist";
inline constexpr char kPlayListSeparator[] = "   |   ";

// The file's bytes for these full paths, in order.
QByteArray formatPlayListFile(const QStringList& paths);

// The paths listed in a play list file, in order; none when its first line is not
// exactly the header (case counts).  From each further line the text before the first
// "|" is taken and trailing white space removed; lines without "|" and lines left empty
// give nothing.
std::optional<QStringList> parsePlayListFile(QByteArrayView bytes);

// A listed path as a full path: an absolute one as it stands, anything else relative to
// the folder of the play list file (which is what a bare name in a list made by hand
// means).  listFolder ends without "/".
QString listedPathToFullPath(const QString& listed, const QString& listFolder);
