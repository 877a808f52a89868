#pragma once
// CMainDialog: the main window.  It owns everything for the whole run and fixes the order
// in which it all comes to life (OnInitDialog) and is torn down (OnClose, DestroyWindow).
//
// The handlers of each subsystem live in files of their own (MainDialog*.cpp); the logic
// behind them lives in the subsystem's UI-free classes.

#include "platform/Services.h"
#include "settings/AppSettings.h"

#include <QDialog>
#include <QPoint>

#include <array>
#include <cstdint>
#include <memory>

class AudioSystem;
class CSoundOutput;
class QComboBox;
class QLabel;
class SettingsStore;

class CMainDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSysCommandAbout = 16;

    CMainDialog(Services& services, SettingsStore& settingsStore, QWidget* parent = nullptr);
    ~CMainDialog() override;

    // The start-up sequence; called once before the window is shown.
    bool OnInitDialog();
    // System-menu commands: 16..31 open the About dialog.
    void OnSysCommand(int command);
    // Saves state (played list, song database, settings); runs once however the program
    // is closed (close box, SIGTERM/SIGINT, logout).
    void OnClose();
    // Stops the workers and frees everything the window owns.
    void DestroyWindow();

    const AppSettings& settings() const { return m_settings; }
    AppSettings& settings() { return m_settings; }
    QComboBox* deviceList() const { return m_deviceList; }
    CSoundOutput& soundOutput() const { return *m_pSoundOutput; }
    AudioSystem& audioSystem() const { return *m_pAudio; }

    // Shared state of the main player (see the transport).
    bool m_bCurrentDeckA = false;
    bool m_bPlayerOn = false;
    bool m_bPaused = false;
    bool m_bPlayLit = false;
    bool m_bPauseLit = false;
    bool m_bMixing = false;
    bool m_bFollowPosition = true;
    int m_nMixStep = 27;
    int m_nCurrentSongId = -1;
    std::array<std::int8_t, 64> m_eqRecord {};

signals:
    void aboutRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void reject() override; // Escape does not close the main window
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildShell();
    void fillDeviceList();
    void createOutputDevices();
    void showSystemMenu(const QPoint& globalPos);
    void showAboutDialog();

    Services& m_services;
    SettingsStore& m_settingsStore;
    AppSettings m_settings;
    bool m_bStateSaved = false;
    bool m_bDestroyed = false;

    std::unique_ptr<AudioSystem> m_pAudio;
    std::unique_ptr<CSoundOutput> m_pSoundOutput;

    QComboBox* m_deviceList = nullptr; // 1133, hidden: the output devices in enumeration order
    QLabel* m_logo = nullptr;          // 1155

    // Window drag strip: the top 15 pixels of the client area.
    static constexpr int kDragStripHeight = 15;
    bool m_bDragging = false;
    QPoint m_dragOffset;
};
