#pragma once
// CMainDialog: the main window, the composition root of the program.  It makes the
// subsystems and the panels (app/panels/) in the start-up order (the constructor, then
// OnInitDialog), tears them down in the reverse order (OnClose, DestroyWindow), and
// routes the window's own events: the close, the paint behind the controls, a press on a
// transport bitmap, the drag strip or the headphone song display.  Where one panel's
// action concerns another, the connection is made here, once (MainDialog.cpp).

#include "controls/WindowMover.h"
#include "library/CTagEditor.h"
#include "platform/Services.h"
#include "settings/AppSettings.h"

#include <QDialog>

#include <functional>
#include <memory>

class AnalysisPanel; class AnalysisService; class AudioSystem; class CLogoStatic; class CResizeCtrl; class CrossfadeModel;
class CrossfadePanel; class CRuntimeRandom; class CSoundOutput; class EffectPads; class EffectsPanel;
class HardwareMixer; class HeadphonePanel; class HeadphonePlayer; class KeyboardHook; class LibraryAnalysis;
class LibraryToolsPanel; class ListsPanel; class LiveOutputWiring; class LoopPanel; class MainPlayer; class MainWindowHeadphoneView;
class MainWindowPlayerView; class MixerSystem; class MprisService; class OutputPanel; class PlayedListCommands;
class PlayedListModel; class PlayListCommands; class PlayListModel; class PlayListQueue; class PressCapture;
class QPrinter; class RecordingPanel; class SessionKeeping; class SettingsStore; class SongDrag; class SongLibrary; class SongListModel;
class StartupSequence; class TagEditorPanel; class TransportPanel;
enum class Shortcut;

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
    // Saves state (played list, play list, song database, settings) each time it is
    // called: a session manager's save request, and before plug-ins run.
    void SaveState();
    // The close: saves state once however the program is closed (close box, SIGTERM,
    // logout, the session bus's Quit).
    void OnClose();
    // A request to end the program from outside: saves state and ends every modal loop,
    // a message box's included, so that the process ends even while a box waits.
    void Quit();
    // Stops the workers and frees everything the window owns.
    void DestroyWindow();
    // Queues files the program was asked to open (its command line, the session bus).
    void OpenFiles(const QStringList& paths);
    // How "&Print" sets up its printer: the print dialog unless replaced.  False: cancelled.
    void SetPrinterChooser(std::function<bool(QPrinter& printer)> chooser);
    // Hiding the window ends its modal loop, except while a drive scan hides it.
    void setVisible(bool visible) override;

    // What the window owns for the whole run, as the tests and the desktop see it.
    AppSettings& settings() { return m_settings; }
    AudioSystem& audioSystem() const { return *m_pAudio; }
    CSoundOutput& soundOutput() const { return *m_pSoundOutput; }
    SongLibrary& library() const { return *m_pLibrary; }
    SongListModel& libraryModel() const { return *m_pLibraryModel; }
    AnalysisService& analysis() const { return *m_pAnalysis; } // tempo, loudness, audible span
    PlayListModel& playListModel() const { return *m_pPlayListModel; }
    PlayedListModel& playedModel() const { return *m_pPlayedModel; }
    CTagEditor& tagEditor() { return m_tagEditor; }
    MainPlayer& player() const { return *m_pPlayer; }
    HeadphonePlayer& headphone() const { return *m_pHeadphone; }
    EffectPads& effects() const { return *m_pEffects; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void reject() override; // Escape does not close the main window
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreatePanels();
    void ConnectPanels();
    void SetUpResizableLayout(); // MainDialogLayout.cpp
    void SetUpSplitBars();
    void OnShortcut(Shortcut shortcut); // MainDialogKeyboard.cpp
    void ReleasePress(const QPoint& clientPos);
    void StartMediaKeys();
    void showSystemMenu(const QPoint& globalPos);
    void showAboutDialog();

    Services& m_services;
    SettingsStore& m_settingsStore;
    AppSettings m_settings;
    bool m_bClosed = false;
    bool m_bDestroyed = false;

    // The subsystems, in the order they come to life.
    std::unique_ptr<AudioSystem> m_pAudio;
    std::unique_ptr<CSoundOutput> m_pSoundOutput;
    std::unique_ptr<SongLibrary> m_pLibrary;
    CTagEditor m_tagEditor;
    std::unique_ptr<SongListModel> m_pLibraryModel;
    std::unique_ptr<AnalysisService> m_pAnalysis;
    std::unique_ptr<LibraryAnalysis> m_pLibraryAnalysis;
    std::unique_ptr<PlayListModel> m_pPlayListModel;
    std::unique_ptr<PlayListCommands> m_pPlayListCommands;
    std::unique_ptr<CrossfadeModel> m_pCrossfade;
    std::unique_ptr<MixerSystem> m_pMixerSystem;
    std::unique_ptr<HardwareMixer> m_pMixer;
    std::unique_ptr<PlayedListModel> m_pPlayedModel;
    std::unique_ptr<PlayedListCommands> m_pPlayedCommands;
    std::unique_ptr<SessionKeeping> m_pSession; // after the lists it keeps
    std::unique_ptr<CRuntimeRandom> m_pRandom;
    std::unique_ptr<PlayListQueue> m_pQueue;
    std::unique_ptr<MainWindowPlayerView> m_pPlayerView;
    // The recording and the stream of the main output; the player is built with its view.
    std::unique_ptr<LiveOutputWiring> m_pLive;
    std::unique_ptr<MainPlayer> m_pPlayer;
    std::unique_ptr<MainWindowHeadphoneView> m_pHeadphoneView;
    std::unique_ptr<HeadphonePlayer> m_pHeadphone;
    std::unique_ptr<EffectPads> m_pEffects; // lowers the player's current deck
    std::unique_ptr<StartupSequence> m_pStartup;
    std::unique_ptr<MprisService> m_pMpris;

    // The panels, in the order their controls are made; gone before what they show.
    CLogoStatic* m_logo = nullptr; // 1155: a click opens the About box
    std::unique_ptr<TransportPanel> m_pTransport;
    std::unique_ptr<CrossfadePanel> m_pCrossfadePanel;
    std::unique_ptr<OutputPanel> m_pOutput;
    std::unique_ptr<LibraryToolsPanel> m_pTools;
    std::unique_ptr<ListsPanel> m_pLists;
    std::unique_ptr<TagEditorPanel> m_pTagPanel;
    std::unique_ptr<HeadphonePanel> m_pHeadphonePanel;
    std::unique_ptr<EffectsPanel> m_pEffectsPanel;
    std::unique_ptr<LoopPanel> m_pLoopPanel;
    RecordingPanel* m_pRecordingPanel = nullptr; // a child widget; goes before m_pLive
    AnalysisPanel* m_pAnalysisPanel = nullptr;   // a child widget

    // The window's own input: presses on the bitmaps and the drag strip, song drags, keys.
    std::unique_ptr<SongDrag> m_pDrag;
    std::unique_ptr<KeyboardHook> m_pKeyboard;
    PressCapture* m_pPress = nullptr; // a child object, as is the resizable layout
    CResizeCtrl* m_pResize = nullptr;
    static constexpr int kDragStripHeight = 15; // the top of the client area moves the window
    WindowMover m_mover { *this };
};
