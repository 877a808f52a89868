#pragma once
// One window per data folder.  A start that finds its data folder free holds the
// folder's lock (platform/DataFolderLock.h) and opens the window; a start that finds a
// copy running there hands that copy its files (none: the window comes to the front)
// and ends, without a window of its own.
//
// The hand-over goes over the session bus when the copy holding the folder is the one on
// the bus (Mpris.h), otherwise over the socket in the data folder
// (platform/LocalHandover.h).  A copy still starting or just closing gets a few seconds
// to answer or to let go of the folder.

#include "platform/DataFolderLock.h"

#include <QStringList>

#include <memory>
#include <variant>

class AppPaths;
class Clock;
class MessageService;

// The text a start that could not hand over says.
QString alreadyRunningMessage(const QString& dataDir);

// The folder's lock when this start is to open the window (held, or Unavailable when
// the folder cannot be locked: said on stderr, and the session bus is asked as before),
// or the exit code when it is to end: 0 when the running copy took the files, 1 when it
// did not answer (said through messages).
std::variant<std::unique_ptr<DataFolderLock>, int> claimDataFolder(const AppPaths& paths, const QStringList& files,
                                                                   Clock& clock, MessageService& messages);
