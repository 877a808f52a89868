#pragma once
// CMainDialog: the main window.  It owns everything for the whole run and fixes the order
// in which it all comes to life (OnInitDialog) and is torn down (OnClose, DestroyWindow).
//
// The handlers of each subsystem live in files of their own (MainDialog*.cpp); the logic
// behind them lives in the subsystem's UI-free classes.  The controls are made in
// MainControls*.cpp at the places of MainLayout.cpp.

#include "app/MainControls.h"
#include "controls/WindowMover.h"
#include "library/CTagEditor.h"
#include "mixing/DragRules.h"
#include "platform/Services.h"
#include "settings/AppSettings.h"
#include "settings/MixerBackend.h"

#include <QDialog>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <memory>

class AnalysisService;
class AudioSystem;
class BackgroundFileWriter;
class CurrentPlayList;
class CSongRecord;
class PlayedHistory;
class PlayedListCommands;
class PlayedListModel;
class QPrinter;
class CRuntimeRandom;
class LadspaHost;
class LibraryAnalysis;
class LoopControl;
class HardwareMixer;
class MainPlayer;
class MainWindowPlayerView;
class PressCapture;
class MprisService;
class PlayListQueue;
class CResizeCtrl;
class EffectPads;
class HeadphonePlayer;
class MainWindowHeadphoneView;
class CSoundOutput;
class CrossfadeModel;
class PlayListCommands;
class PlayListModel;
class QComboBox;
class QKeyEvent;
class QSlider;
class SettingsStore;
class SongLibrary;
class SongListModel;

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
    // Saves state (played list, song database, settings) each time it is called: a
    // session manager's save request.
    void SaveState();
    // The close: saves state once however the program is closed (close box, SIGTERM,
    // logout, the session bus's Quit).
    void OnClose();
    // A request to end the program from outside (a termination signal, the session
    // bus): saves state and ends every modal loop, a message box's included, so that the
    // process ends even while a box waits for an answer.
    void Quit();
    // Stops the workers and frees everything the window owns.
    void DestroyWindow();
    // Queues files the program was asked to open (its command line, the session bus):
    // song files and play lists.  Before the library is in, they wait for it.
    void OpenFiles(const QStringList& paths);

    const AppSettings& settings() const { return m_settings; }
    AppSettings& settings() { return m_settings; }
    QComboBox* deviceList() const { return m_deviceList; }
    CSoundOutput& soundOutput() const { return *m_pSoundOutput; }
    AudioSystem& audioSystem() const { return *m_pAudio; }

    // What the window owns for the other subsystems.
    SongLibrary& library() const { return *m_pLibrary; }
    SongListModel& libraryModel() const { return *m_pLibraryModel; }
    // The songs' analysis in the background (tempo, loudness, audible span).
    AnalysisService& analysis() const { return *m_pAnalysis; }
    PlayListModel& playListModel() const { return *m_pPlayListModel; }
    CrossfadeModel& crossfadeModel() const { return *m_pCrossfade; }
    CTagEditor& tagEditor() { return m_tagEditor; }
    MainPlayer& player() const { return *m_pPlayer; }
    PlayedListModel& playedModel() const { return *m_pPlayedModel; }
    HeadphonePlayer& headphone() const { return *m_pHeadphone; }
    EffectPads& effects() const { return *m_pEffects; }

    // A song the main player started: the played list logs it (MainDialogPlayedList.cpp).
    void LogPlayed(const CSongRecord* song, const QString& path);
    // How "&Print" sets up its printer: the print dialog unless replaced.  False: cancelled.
    using PrinterChooser = std::function<bool(QPrinter& printer)>;
    void SetPrinterChooser(PrinterChooser chooser) { m_printerChooser = std::move(chooser); }

    // The controls, by name.  The transport reaches its displays and sliders here.
    const MainControls& controls() const { return m_controls; }
    CStaticFader* statusFader() const { return m_controls.statusFader; }
    CTimeDisplay* elapsedDisplay() const { return m_controls.elapsed; }
    CTimeDisplay* remainingDisplay() const { return m_controls.remaining; }
    CPositionSlider* positionSlider() const { return m_controls.position; }
    CToolTipSlider* pitchSlider() const { return m_controls.pitch; }
    CSignedDisplay* pitchDisplay() const { return m_controls.pitchDisplay; }
    CToolTipSlider* panSlider() const { return m_controls.pan; }
    CToolTipSlider* mixLengthSlider() const { return m_controls.mixLength; }
    CDigitDisplay* mixLengthDisplay() const { return m_controls.mixLengthDisplay; }
    // Transport bitmaps by index in the order Play, Stop, Pause, Skip, Equalizer,
    // Refresh (ctl::kTransportBitmaps).
    CTransportBitmap* transportBitmap(int index) const { return m_controls.transport.at(size_t(index)); }
    // The transport bitmap under a point of the client area, or nullptr; how a press (or
    // an emulated click) finds its button.
    CTransportBitmap* transportBitmapAt(const QPoint& clientPos) const;

    // Hiding the window ends its modal loop, except while a drive scan hides it.
    void setVisible(bool visible) override;

    // Puts the tag editor's values into its fields (after a song was loaded into it, or
    // its BPM was set); the Save button shows while there are unsaved changes.
    void ShowTagEditorFields();

    // The equalizer dialog, modal (the Equalizer bitmap; Ctrl+E) (MainDialogEqualizer.cpp).
    void OnEqualizer();
    // The plug-in dialog, modal (the hidden "DSP_EFFECT" button); OnDspEffectKey is the
    // F3 key's way in, with its warning first (MainDialogPlugins.cpp).
    void OnDspEffect();
    void OnDspEffectKey();

    // The configuration dialog, modal (MainDialogSetup.cpp).  Later: once the event that
    // asked for it (a press on a transport bitmap) has been handled.
    void OnConfigure();
    void OpenConfigurationLater();
    HardwareMixer& mixer() const { return *m_pMixer; }

signals:
    void aboutRequested();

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
    void buildShell();
    void fillDeviceList();
    QStringList deviceDescriptions() const;
    // Output devices (MainDialogSetup.cpp).
    void createOutputDevices();
    QString deviceIdAt(std::uint32_t index) const;
    void ReportDeviceFailures();
    void ConnectSetup();

    // The OUTPUT panel: mixer list, master and wave volumes (MainDialogMixer.cpp).
    void ConnectMixer();
    void FillMixerList();
    void SetUpVolumes();
    void SetUpVolumeSliders();
    enum class VolumeRead { AtSetUp, OnChange };
    void ShowVolume(MixerControl control, VolumeRead read);
    void OnMixerSelected(int index);
    void OnVolumeSlider(MixerControl control, int position);
    void OnMixerControlChanged(MixerControl control);
    void StepSlider(MixerControl control, int delta);

    // "StartLoop", "EndLoop", "Clear" and the lamps (MainDialogLoops.cpp).
    void ConnectLoops();
    void OnStartLoop();
    void OnEndLoop();
    void OnClearLoop();

    // Keys the window takes before any control sees them (MainDialogKeyboard.cpp).
    void InstallKeyboardHook();
    bool PreTranslateMessage(QObject* watched, QEvent* event);
    bool OnShortcutKey(const QKeyEvent& key);
    void OnHelp();
    void OnKeyboardShortcuts();
    void EmulateClick(int transportIndex);
    void StepDeckSlider(QSlider* slider, int delta);
    void showSystemMenu(const QPoint& globalPos);
    void showAboutDialog();

    // Start-up steps (MainDialogStartup.cpp).
    void SetTickFrequencies();
    void SetDeckSliderRanges();
    void LoadControlPictures();
    void ShowStartupTexts();
    void ResetDeckDisplays();
    void SetUpDuckSlider();
    void SetToolTips();
    void SetUpMixLengthSlider();
    void ReportUnwritableFolders();

    // Resizable layout and splitter bars (MainDialogLayout.cpp).
    void SetUpResizableLayout();
    void SetUpSplitBars();

    // The lists and the library (MainDialogLists.cpp).
    void ConnectLists();
    // The analysis: its tempos onto the lists, the play list's songs handed to it.
    void ConnectAnalysis();
    void LoadLibrary();
    void FillDirectoryFilter();
    void ApplyDirectoryFilter();

    // The main player's bitmaps and sliders (MainDialogTransport.cpp).
    void CreatePlayer();
    void ConnectTransport();
    void OnTransportPress(CTransportBitmap* bitmap);
    void OnTransportRelease(const QPoint& clientPos);
    // The window's own mouse: presses on the transport bitmaps and the drag strip
    // (MainDialogMouse.cpp).
    void SetUpPress();
    // The full scan, at the first start or from the refresh bitmap (MainDialogScan.cpp).
    void StartFullScan();

    // The headphone player and the BPM counter (MainDialogHeadphone.cpp).
    void CreateHeadphone();
    void ConnectHeadphone();
    void OnBpmCounter();

    // The sound-effect pads and the duck slider (MainDialogEffects.cpp).
    void CreateEffects();
    void ConnectEffects();
    void AssignEffect(int slot, const QString& path);

    // Songs dragged from the lists and the headphone display (MainDialogDragDrop.cpp).
    // The window holds the mouse from a drag's start to the release that drops it, or
    // until a box takes the mouse away.
    void ConnectDragDrop();
    void BeginSongDrag(drag::Kind kind, int sourceRow = -1);
    void AbandonSongDrag();
    bool StartHeadphoneDrag(const QPoint& clientPos);
    bool FollowSongDrag(const QPoint& clientPos);
    bool FinishSongDrag(const QPoint& clientPos);
    drag::Target DragTargetAt(const QPoint& clientPos, QWidget** widget = nullptr) const;
    int DropSongs(drag::Kind kind, int sourceRow, int insertAt);

    // The plug-in dialog's button, and what a crashing plug-in could lose saved first
    // (MainDialogPlugins.cpp).
    void ConnectPlugins();
    void SaveStateBeforePlugins();

    // The played list and its history file (MainDialogPlayedList.cpp).
    void CreatePlayedList();
    void ConnectPlayedList();
    void PrintPlayedList();

    // The find dialog (MainDialogFind.cpp).
    void ConnectFind();
    void OnFind();

    // The play list, the window's size and the bars kept across runs (MainDialogSession.cpp).
    void ConnectSessionKeeping();
    void RestoreWindowPlacement();
    void SaveWindowPlacement();

    // The desktop: the session bus, files to open (MainDialogDesktop.cpp).
    void StartMediaKeys();
    void LibraryReady();

    // The tag editor's fields (MainDialogTagEditor.cpp).
    void BindTagEditor();
    void FillGenreList();
    void CollectTagEditorFields();
    void OnTagFieldEdited();
    void OnSaveTags();

    Services& m_services;
    SettingsStore& m_settingsStore;
    AppSettings m_settings;
    bool m_bClosed = false;
    bool m_bDestroyed = false;
    bool m_bHiddenForScan = false; // the scan about to start hides the window
    bool m_bLibraryReady = false;  // the start-up load or scan is done
    QStringList m_arrFilesToOpen;  // files asked for before that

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
    std::unique_ptr<CRuntimeRandom> m_pRandom;
    std::unique_ptr<PlayListQueue> m_pQueue;
    std::unique_ptr<MainWindowPlayerView> m_pPlayerView;
    std::unique_ptr<LadspaHost> m_pPluginHost; // outlives the player, whose decks run its modules
    std::unique_ptr<MainPlayer> m_pPlayer;
    std::unique_ptr<MainWindowHeadphoneView> m_pHeadphoneView;
    std::unique_ptr<HeadphonePlayer> m_pHeadphone;
    std::unique_ptr<EffectPads> m_pEffects; // lowers the player's current deck
    std::unique_ptr<LoopControl> m_pLoops; // after the player: its test runs on the deck timers
    std::unique_ptr<MprisService> m_pMpris;
    std::unique_ptr<BackgroundFileWriter> m_pFileWriter;
    std::unique_ptr<PlayedListModel> m_pPlayedModel;
    std::unique_ptr<PlayedListCommands> m_pPlayedCommands;
    std::unique_ptr<PlayedHistory> m_pPlayedHistory;
    std::unique_ptr<CurrentPlayList> m_pCurrentPlayList; // after the writer and the play list it saves
    PrinterChooser m_printerChooser;
    std::unique_ptr<MixerSystem> m_pMixerSystem;
    std::unique_ptr<HardwareMixer> m_pMixer;
    CTransportBitmap* m_pPressedBitmap = nullptr; // the bitmap holding the mouse, if any
    PressCapture* m_pPress = nullptr;              // a press on a bitmap or the drag strip

    // The song drag under way, if any: its kind, the play list entry it moves, and the
    // play list row it marks (-1 for none).
    struct SongDrag {
        bool active = false;
        drag::Kind kind = drag::Kind::Library;
        int sourceRow = -1;
        int hoverRow = -1;
        bool overTarget = false;
    };
    SongDrag m_drag;
    PressCapture* m_pDragCapture = nullptr; // the song drag's hold on the mouse
    SongDrag EndSongDrag();

    MainControls m_controls;
    QComboBox* m_deviceList = nullptr; // 1133, hidden: the output devices in enumeration order
    CResizeCtrl* m_pResize = nullptr;  // a child object; gone with the window

    // Window drag strip: the top 15 pixels of the client area.
    static constexpr int kDragStripHeight = 15;
    WindowMover m_mover { *this };
};
