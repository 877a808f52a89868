#pragma once
// The play list's context menu (menu 178) without its widget: remove the selected entry,
// clear the list (after asking), load and save play list files.  The view builds the
// menu and calls Execute; message boxes and file dialogs go through the services, so
// all of it runs in tests with scripted answers.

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
    // the file exists.
    bool LoadPlaylistFile(const QString& path);
    // Writes every entry's full path, in list order.  The file is replaced atomically:
    // a failed save leaves the previous file as it was (and says so).  An entry whose
    // path the file cannot hold is left out and named in a message; the rest is saved.
    bool SavePlaylistFile(const QString& path);

private:
    PlayListModel& m_list;
    const CSongArray& m_songs;
    MessageService& m_messages;
    FileDialogs& m_dialogs;
};

// The message of a file whose first line is not the play list header.
QString notAPlayListMessage();
// The message naming the paths a save left out.
QString leftOutOfPlayListMessage(const QString& listPath, const QStringList& refused);
