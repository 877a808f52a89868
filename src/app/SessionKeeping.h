#pragma once
// What the main window keeps from one run to the next besides the settings, wired to
// the window: the played list (playlists/PlayedHistory.h), the play list
// (playlists/CurrentPlayList.h), and the window's place and size with the positions of
// the two bars between the lists (playlists/WindowSession.h).  Every file goes through
// one background writer; a save that fails while music plays is said once, on this
// thread.
//
// User-interface thread only.

#include "platform/Services.h"

#include <QObject>

#include <memory>

class BackgroundFileWriter;
class CHSplitBar;
class CResizeCtrl;
class CSongArray;
class CVSplitBar;
class CurrentPlayList;
class PlayListCommands;
class PlayListModel;
class PlayedHistory;
class PlayedListModel;
class QWidget;
class SettingsStore;

class SessionKeeping final : public QObject {
    Q_OBJECT
public:
    struct Deps {
        Services& services;
        SettingsStore& settingsStore;
        PlayedListModel& played;
        PlayListModel& playList;
        PlayListCommands& playListCommands; // loads the last run's list
        const CSongArray& songs;
    };
    explicit SessionKeeping(const Deps& deps);
    ~SessionKeeping() override;

    // The played list and the play list of the last run.
    void Restore();
    // Both lists, now (a close, a session manager's save, before plug-ins run).
    void SaveLists();

    // The window's place and size as the last run left it, kept on the screens there
    // are now, and the bars among the controls.  resize lays the controls out at once
    // (a hidden window gets its resize event only when shown).
    void RestorePlacement(QWidget& window, CResizeCtrl& resize, CVSplitBar& libraryBar, CHSplitBar& playListBar);
    // A maximised window's size and bars mean nothing for a normal one: the last normal
    // placement stays.
    void SavePlacement(const QWidget& window, const CVSplitBar& libraryBar, const CHSplitBar& playListBar);

private:
    SettingsStore& m_settingsStore;
    std::unique_ptr<BackgroundFileWriter> m_pWriter;
    std::unique_ptr<PlayedHistory> m_pPlayedHistory;
    std::unique_ptr<CurrentPlayList> m_pCurrentPlayList; // after the writer it saves through
};
