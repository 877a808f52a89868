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

// What keeps a path from reading back exactly as written, or an empty string when
// nothing does: a "|" (the reader stops there), a line break, a NUL byte (which no file
// name holds), white space at its end (the reader strips it), or no text at all.
QString playListPathProblem(const QString& path);

// Starts an entry's line: its path and the separator, when the path has no problem
// (above); otherwise nothing is written, the path goes to refused when given, and the
// answer is false.  The caller adds any further columns and the line feed.
bool appendPlayListPath(QByteArray& out, const QString& path, QStringList* refused);

// The file's bytes for these full paths, in order.  A path with a problem (above) is
// left out, and added to refused when given; the others are written as they stand.
QByteArray formatPlayListFile(const QStringList& paths, QStringList* refused = nullptr);

// The paths listed in a play list file, in order; none when its first line is not
// exactly the header (case counts).  From each further line the text before the first
// "|" is taken and trailing white space removed; lines without "|" and lines left empty
// give nothing.
std::optional<QStringList> parsePlayListFile(QByteArrayView bytes);

// A listed path as a full path: an absolute one as it stands, anything else relative to
// the folder of the play list file (which is what a bare name in a list made by hand
// means).  listFolder ends without "/".
QString listedPathToFullPath(const QString& listed, const QString& listFolder);
