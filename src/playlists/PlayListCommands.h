#pragma once
// The play list's context menu (menu 178) without its widget: remove the selected entry,
// clear the list (after asking), load and save play list files.  The view builds the
// menu and calls Execute; message boxes and file dialogs go through the services, so
// all of it runs in tests with scripted answers.

#include "playlists/PlayListEntry.h"
#include "playlists/PlayListFormats.h"
#include "playlists/PlayListResolve.h"

#include <QString>
#include <QStringList>

class CSongArray;
class FileDialogs;
class MessageService;
class PlayListModel;

enum PlayListCommand : int {
    kCmdRemoveItem = 32771,   // "&Remove item from list"
    kCmdClearList = 32773,    // "&Clear List"
    kCmdLoadPlaylist = 32783, // "Load Playlist..."
    kCmdSavePlaylist = 32787, // "Save Playlist..."
};

// The menu's commands in order, with their texts.
struct PlayListMenuItem {
    PlayListCommand command;
    const char* text;
};
inline constexpr PlayListMenuItem kPlayListMenu[] = {
    { kCmdRemoveItem, "&Remove item from list" },
    { kCmdClearList, "&Clear List" },
    { kCmdLoadPlaylist, "Load Playlist..." },
    { kCmdSavePlaylist, "Save Playlist..." },
};

class PlayListCommands {
public:
    PlayListCommands(PlayListModel& list, const CSongArray& songs, MessageService& messages, FileDialogs& dialogs);

    // Remove is greyed when no entry is selected; the others are always available.
    static bool IsEnabled(PlayListCommand command, int selectedRow);
    // Runs a menu command; selectedRow is the selected entry or -1.
    void Execute(PlayListCommand command, int selectedRow);

    // Deletes the selected entry; nothing else changes.
    void RemoveItem(int selectedRow);
    // Asks; only Yes deletes every entry.  True when the list was cleared.
    bool ClearList();

    // The file dialog, then LoadPlaylistFile / SavePlaylistFile.  False on Cancel.
    bool LoadPlaylist();
    bool SavePlaylist();

    // Replaces the list by the file's entries: the list is emptied first; a file that is
    // not a play list leaves it empty, with a message.  Each listed path that is a
    // library song (directory and file name equal, case counts) becomes that song's
    // entry; any other path becomes a full-path entry with its length, whether or not
    // the file exists.  The file's type goes by its extension (PlayListFormats.h);
    // entries that name no file here are left out, with a message.
    bool LoadPlaylistFile(const QString& path);
    // The same without emptying the list first: the entries are appended.
    bool AppendPlaylistFile(const QString& path);
    // Writes every entry's full path, in list order, in the type its extension says.
    // The file is replaced atomically: a failed save leaves the previous file as it was
    // (and says so).  An entry whose path our own type cannot hold is left out and named
    // in a message; the rest is saved.
    bool SavePlaylistFile(const QString& path);

    // Files dropped from a file manager, in order: play lists of other players add their
    // songs; the rest go by the drop rule of PlayListModel::AppendDroppedFiles.  Returns
    // the number of entries added.
    int AppendDroppedFiles(const QStringList& paths);
    // Files the program was asked to open (its command line, the session bus): song
    // files and play lists of every type append their songs as a loaded list does.
    int AppendFiles(const QStringList& paths);

private:
    // The entry a loaded list makes for a path: the library song, or the path itself.
    PlayListEntry entryForPath(const QString& fullPath) const;

    PlayListModel& m_list;
    const CSongArray& m_songs;
    MessageService& m_messages;
    FileDialogs& m_dialogs;
};

// The message naming the paths a save left out.
QString leftOutOfPlayListMessage(const QString& listPath, const QStringList& refused);
// Those paths, one line each (starting with a line break), with what keeps each out.
QString refusedPathsText(const QStringList& refused);
// The message of a file that is not a play list of its type (for our own, a first line
// other than the header).
QString notAPlayListMessage(PlayListFormat format = PlayListFormat::Spinhall);
// The message listing entries of a loaded list that name no file here.
QString skippedEntriesMessage(const QString& listPath, const QStringList& skipped);
// What other players show for an entry: "Artist - Title" of a library song with a title,
// otherwise the file's name without its extension.
QString displayTitle(const ResolvedEntry& entry);
