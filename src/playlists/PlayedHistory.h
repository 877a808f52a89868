#pragma once
// The played list's history file: read once at start-up, written after every song the
// main player starts (in the background, so a crash never loses the night) and at close.
// Every write replaces the file atomically; the file as each of the last runs found it is
// kept beside it ("PlayedList.txt.1" and on, FileBackups.h).
//
// A file that cannot be decoded is set aside (".damaged-<time>") with a message and the
// records read before the damage are kept; a missing or empty file is an empty history.
//
// User-interface thread only.

#include "platform/AppPaths.h"

class BackgroundFileWriter;
class MessageService;
class PlayedListModel;

class PlayedHistory {
public:
    PlayedHistory(PlayedListModel& list, MessageService& messages, BackgroundFileWriter& writer, AppPaths paths);

    QString FilePath() const;

    // Replaces the list by the file's records.
    void LoadPlayedList();
    // Writes the whole list now; false, with a message, when it fails.
    bool SavePlayedList();
    // Hands the whole list to the background writer.
    void SaveSoon();

private:
    PlayedListModel& m_list;
    MessageService& m_messages;
    BackgroundFileWriter& m_writer;
    AppPaths m_paths;
};
