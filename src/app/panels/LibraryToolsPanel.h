#pragma once
// The LIBRARY tools: "Find" 1080 (the find dialog over the whole library, queueing on
// the play list), "Configure" 1038 (the configuration dialog, and the output devices it
// chooses, kept in the hidden device list 1133), the refresh bitmap 1065 (a full scan
// of the drives after the DJ confirms) and the hidden "DSP_EFFECT" button 1163 (the
// plug-in dialog, reached with F3).
//
// User-interface thread only.

#include <QObject>
#include <QPoint>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

struct AppSettings;
class AudioSystem;
class CBitmapButton;
class CSoundOutput;
class CTransportBitmap;
class FileDialogs;
class LadspaHost;
class MainPlayer;
class MessageService;
class PlayListModel;
class QComboBox;
class QWidget;
class SettingsStore;
class SongLibrary;

class LibraryToolsPanel final : public QObject {
    Q_OBJECT
public:
    struct Deps {
        QWidget& window; // the controls' parent
        MessageService& messages;
        FileDialogs& fileDialogs;
        SettingsStore& settingsStore;
        AppSettings& settings;
        AudioSystem& audio;   // the cards there are
        CSoundOutput& output; // the devices made on them
        SongLibrary& library;
        PlayListModel& playList; // where found songs go; emptied by a refresh
        MainPlayer& player;      // the plug-in dialog's module goes on its decks
        // After the configuration dialog's OK stored new recording and broadcast values.
        std::function<void()> outputOptionsChanged;
    };
    explicit LibraryToolsPanel(const Deps& deps);
    ~LibraryToolsPanel() override;

    // Start-up steps, in the window's order: the cards in enumeration order (never
    // sorted: an index means the same card here and in the configuration dialog), then
    // the devices on the cards the settings name.
    void LoadPictures();
    void FillDeviceList();
    QStringList DeviceDescriptions() const;
    void CreateOutputDevices();
    // Teardown: the device identifiers go with the devices.
    void ClearDeviceList();

    // The refresh bitmap, pressed and released as the transport's are (the window hands
    // over the mouse); Release ends any press.
    bool Press(const QPoint& clientPos);
    void Release(const QPoint& clientPos);

    // The keyboard's ways in: Ctrl+F, Ctrl+S, F3 (with its warning first).
    void ClickFind();
    void ClickConfigure();
    void OnDspEffectKey();
    // The configuration dialog once the event that asked for it (a press, a box's
    // answer) has been handled.
    void OpenConfigurationLater();

signals:
    // The DJ confirmed a refresh; the play list is already empty.
    void fullScanRequested();
    // A plug-in is about to run inside this process: what the close would write goes to
    // disk first, since a plug-in that crashes takes the process with it.
    void saveRequested();

private:
    QString DeviceIdAt(std::uint32_t index) const;
    void ReportDeviceFailures();
    void OnFind();
    void OnConfigure();
    void OnDspEffect();

    QWidget& m_window;
    MessageService& m_messages;
    FileDialogs& m_fileDialogs;
    SettingsStore& m_settingsStore;
    AppSettings& m_settings;
    AudioSystem& m_audio;
    CSoundOutput& m_output;
    SongLibrary& m_library;
    PlayListModel& m_playList;
    MainPlayer& m_player;
    std::function<void()> m_outputOptionsChanged;
    // Loaded at the first plug-in dialog; its libraries stay loaded for the whole run,
    // after the player (whose decks run its modules) is gone.
    std::unique_ptr<LadspaHost> m_pPluginHost;

    CBitmapButton* m_find = nullptr;       // 1080
    CTransportBitmap* m_refresh = nullptr; // 1065
    bool m_bRefreshPressed = false;
    CBitmapButton* m_configure = nullptr;  // 1038
    CBitmapButton* m_dspEffect = nullptr;  // 1163, hidden
    QComboBox* m_deviceList = nullptr;     // 1133, hidden: the output devices in enumeration order
};
