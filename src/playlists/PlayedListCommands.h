#pragma once
// The played list's context menu (menu 308) and its queue-again, without the widget:
// save the list as a play list file with extra columns, clear it, and put played songs
// back at the end of the play list.  Printing is the printing subsystem's; the view
// asks for it.  Message boxes and file dialogs go through the services.

#include <QList>
#include <QString>

#include <vector>

class CSongArray;
class FileDialogs;
class MessageService;
class PlayListModel;
class PlayedListModel;
struct CPlayedRecord;

enum PlayedListCommand : int {
    kCmdSavePlayed = 32780,  // "List" > "Save..."
    kCmdClearPlayed = 32781, // "List" > "Clear"
    kCmdPrintPlayed = 32786, // "&Print"
};

class PlayedListCommands {
public:
    PlayedListCommands(PlayedListModel& played, PlayListModel& playList, const CSongArray& songs,
                       MessageService& messages, FileDialogs& dialogs);

    // Save and Clear act on the whole list but are greyed while no row is selected.
    static bool IsEnabled(PlayedListCommand command, bool anySelected);

    // The file dialog, then SaveListFile.  False on Cancel or failure.
    bool SaveList();
    // Writes the list, newest first, as a play list file whose lines also carry the date,
    // time, length and BPM.  Replaced atomically; a failure keeps the old file and says so.
    bool SaveListFile(const QString& path);
    // Empties the list, without asking.  The history file keeps its content until the
    // next song or the close.
    void Clear();

    // Enter or double click: the rows, in ascending order, at the end of the play list.
    // A row is queued as the first library song of its file name; a full path that is
    // not in the library is queued as that file.  File names the library no longer holds
    // are named in one message.  Returns the number queued.
    int QueueAgain(QList<int> rows);

    // The file a record names: its full path, or the library song's path.
    QString RecordPath(const CPlayedRecord& record) const;

private:
    PlayedListModel& m_played;
    PlayListModel& m_playList;
    const CSongArray& m_songs;
    MessageService& m_messages;
    FileDialogs& m_dialogs;
};

// The saved played list: "Spinhall Playlist", then per record the path, "   |   ", the
// date, "   |  ", the time, "  |  ", the length, "  |  ", the BPM, each line ended by a
// line feed.  paths holds each record's path, in the same order.
QByteArray formatSavedPlayedList(const std::vector<CPlayedRecord>& records, const QStringList& paths);
