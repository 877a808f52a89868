#pragma once
// The played list's context menu (menu 308) and its queue-again, without the widget:
// save the list as a play list file with extra columns, clear it, and put played songs
// back at the end of the play list.  Printing is the printing subsystem's; the view
// asks for it.  Message boxes and file dialogs go through the services.

#include <QList>
#include <QString>

#include <vector>

class CSongArray;
class CSongRecord;
class QDateTime;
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
    // The same from play list row at on (a drop of played songs on the play list): the
    // first song goes to at, each further one right after the one before.  Returns the
    // play list row of the last song inserted, or -1 when none was.
    int InsertAgain(QList<int> rows, int at);

    // The file a record names: its full path; for a library song, the song's path when it
    // is still in the library, else the path it was played from, else (an old record) the
    // path of a library song of that file name, else the bare name.
    QString RecordPath(const CPlayedRecord& record) const;

    // A song the main player started (song null for a file outside the library): logged
    // at the top at the time given.  Its length is the "Len" text of the play list entry
    // being started, which is still at the front; anything else, and a length still
    // being measured, is measured from the file.
    void LogStarted(const CSongRecord* song, const QString& path, const QDateTime& at);

private:
    PlayedListModel& m_played;
    PlayListModel& m_playList;
    const CSongArray& m_songs;
    MessageService& m_messages;
    FileDialogs& m_dialogs;
};

// The message naming songs that could not be queued again because the library no longer
// holds a song of their file names (the first ten, then how many more).
QString notQueuedMessage(const QStringList& names);

// The saved played list: "Spinhall Playlist", then per record the path, "   |   ", the
// date, "   |  ", the time, "  |  ", the length, "  |  ", the BPM, each line ended by a
// line feed.  paths holds each record's path, in the same order.  A record whose path a
// play list file cannot hold is left out, its path added to refused when given; a line
// break in the other columns (only a damaged history holds one) is written as a space, so
// every record stays on its one line.
QByteArray formatSavedPlayedList(const std::vector<CPlayedRecord>& records, const QStringList& paths,
                                 QStringList* refused = nullptr);
