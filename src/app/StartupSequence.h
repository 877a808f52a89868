#pragma once
// The start-up's own work beyond the panels' steps: the song library comes in (the
// database, or a full scan of the drives started from the event loop once the window
// shows), the files the program was asked to open wait for it, and a folder that cannot
// be written is said once.  The full scan runs again from the refresh bitmap.
//
// While a scan runs the window is hidden; that hide must not end the window's modal
// loop (HidesWindowForScan).
//
// User-interface thread only.

#include "platform/Services.h"

#include <QObject>
#include <QStringList>

struct AppSettings;
class CSongArray;
class CTagEditor;
class PlayListCommands;
class QWidget;
class SettingsStore;
class SongLibrary;

class StartupSequence final : public QObject {
    Q_OBJECT
public:
    struct Deps {
        QWidget& window; // hidden during a scan
        Services& services;
        SettingsStore& settingsStore; // the music folders
        const AppSettings& settings;  // the kinds of drive a scan searches
        SongLibrary& library;
        CTagEditor& tagEditor;          // unsaved edits go to their file before a scan
        PlayListCommands& playListCommands; // where files asked for go
    };
    explicit StartupSequence(const Deps& deps);

    // Said once, at start, rather than found out when the close cannot save.
    void ReportUnwritableFolders();
    // The database, or a scan from the event loop.
    void LoadLibrary();
    // The full scan, at the first start or after a confirmed refresh.
    void StartFullScan();
    bool HidesWindowForScan() const { return m_bHiddenForScan; }

    // Song files and play lists to queue (the command line, the session bus).  Songs are
    // matched with the library: until it is loaded (or while a refresh replaces it) they
    // wait.
    void OpenFiles(const QStringList& paths);

signals:
    // A scan replaced the library and the window shows again.
    void scanFinished();
    // The library is in, at start or after a scan; the files waiting go in after this.
    void libraryReady();

private:
    void LibraryReady();

    QWidget& m_window;
    Services& m_services;
    SettingsStore& m_settingsStore;
    const AppSettings& m_settings;
    SongLibrary& m_library;
    CTagEditor& m_tagEditor;
    PlayListCommands& m_playListCommands;

    bool m_bHiddenForScan = false; // the scan about to start hides the window
    bool m_bLibraryReady = false;  // the start-up load or scan is done
    QStringList m_arrFilesToOpen;  // files asked for before that
};
