#pragma once
// The play list kept from one run to the next: "CurrentPlayList.doc" in the data folder,
// a play list file (PlayListFile.h).  It is read once at start-up, handed to the
// background writer a moment after every change of the list (so a crash or a power cut
// loses nothing queued) and written once more at close.
//
// A song whose path a play list file cannot hold is left out of the file.  The DJ is
// told so, as an explicit save tells it: once for each such song, the first time a save
// leaves it out, not again at every later change.
//
// User-interface thread only.

#include "platform/AppPaths.h"

#include <QByteArray>
#include <QObject>
#include <QSet>

#include <memory>

class BackgroundFileWriter;
class Clock;
class CSongArray;
class MessageService;
class PlayListCommands;
class PlayListModel;

class CurrentPlayList final : public QObject {
    Q_OBJECT
public:
    // Changes in a burst (a file loaded, many songs dropped, their lengths coming in)
    // make one save.
    static constexpr int kSaveDelayMs = 300;

    struct Deps {
        PlayListModel& list;
        PlayListCommands& commands; // loads the file as the "Load Playlist..." command does
        const CSongArray& songs;
        MessageService& messages;
        BackgroundFileWriter& writer;
        Clock& clock;
        AppPaths paths;
    };
    // Follows the list's changes from now on.
    explicit CurrentPlayList(const Deps& deps);
    ~CurrentPlayList() override;

    QString FilePath() const;

    // Appends the last run's list.  A file that is not a play list is set aside
    // (".damaged-<time>") with a message, never overwritten.
    void Restore();
    // A save kSaveDelayMs from now, in the background; a later change in that time
    // rides along.
    void SaveSoon();
    // Writes the list now; false, with a message, when it fails.
    bool SaveNow();

private:
    // The file's bytes for the list as it stands; the songs left out that were not
    // reported yet are reported.
    QByteArray Bytes();

    PlayListModel& m_list;
    PlayListCommands& m_commands;
    const CSongArray& m_songs;
    MessageService& m_messages;
    BackgroundFileWriter& m_writer;
    Clock& m_clock;
    AppPaths m_paths;
    bool m_bSavePending = false;
    QByteArray m_handedOver;      // the bytes of the last background save
    QSet<QString> m_reported;     // paths already named as left out
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
