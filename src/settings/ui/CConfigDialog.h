#pragma once
// The configuration dialog (template 268, "Configuration"): the main player's and the
// headphone player's sound devices, the program's options (the automatic mix's use of
// the songs' analysis among them), the music folders that the library scan walks, and
// the live recording's and the stream's options ("Recording" and "Broadcast" groups of
// the settings).
//
// It reads the stored values when it opens (the stored options win over the values in
// memory) and writes everything on OK; Cancel, Escape and the close square write
// nothing.  The dialog has no frame of its own: a press anywhere on its face drags it,
// and a press in the small square at its top right corner closes it like Cancel.

#include "controls/CBaseDialog.h"
#include "controls/WindowMover.h"

#include <QList>
#include <QPoint>
#include <QStringList>

#include <functional>

struct AppSettings;
class FileDialogs;
class MessageService;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class SettingsStore;

struct ConfigDialogDeps {
    SettingsStore& store;
    AppSettings& settings; // the main window's fields
    MessageService& messages;
    FileDialogs& fileDialogs;
    // The output devices' descriptions in enumeration order.
    QStringList devices;
    // After OK has stored the choice: the audio engine re-creates the main devices on
    // the main entry, then the headphone device on the headphone entry.
    std::function<void(int mainIndex, int headphoneIndex)> recreateDevices;
    // After OK has stored the recording and broadcast options into settings: the live
    // output applies them (a running stream reconnects when they changed).
    std::function<void()> outputOptionsChanged = {};
};

class CConfigDialog : public CBaseDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 268;
    // Control ids, also the controls' object names.
    enum : int {
        MainDevice = 1079,
        HeadphoneDevice = 1080,
        RandomListFill = 1156,
        PitchMatch = 1158,
        BpmPlay = 1019,
        AutoMix = 1157,
        SearchNetwork = 1159,
        SearchRemovable = 1037,
        SearchCdrom = 1038,
        OkButton = 1,
        CancelButton = 2,
    };

    explicit CConfigDialog(ConfigDialogDeps deps, QWidget* parent = nullptr);

    // The close square, in the dialog's own coordinates.
    QRect closeSquare() const;

protected:
    bool UpdateData() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildControls();
    QWidget* buildRecordingGroup();
    QWidget* buildBroadcastGroup();
    void showOutputOptions();
    // The recording's and the stream's fields, checked; false (after a message naming the
    // field, with the focus on it) when one cannot be used.
    bool collectOutputOptions();
    void OnChooseRecordingFolder();
    void OnInitDialog();
    void OnAddFolder();
    void OnRemoveFolder();
    QCheckBox* checkBox(int id, const QString& text);

    ConfigDialogDeps m_deps;
    QComboBox* m_mainDevice = nullptr;
    QComboBox* m_headphoneDevice = nullptr;
    QCheckBox* m_randomListFill = nullptr;
    QCheckBox* m_pitchMatch = nullptr;
    QCheckBox* m_bpmPlay = nullptr;
    QCheckBox* m_autoMix = nullptr;
    QCheckBox* m_searchNetwork = nullptr;
    QCheckBox* m_searchRemovable = nullptr;
    QCheckBox* m_searchCdrom = nullptr;
    // The automatic mix's use of the analysis; object names "skipSilence",
    // "levelLoudness" and "targetLoudness" (LUFS, enabled while levelling is on).
    QCheckBox* m_skipSilence = nullptr;
    QCheckBox* m_levelLoudness = nullptr;
    QSpinBox* m_targetLoudness = nullptr;
    // "beatMatch": pitch matching at the exact tempo, on the beat; enabled while pitch
    // matching is on.
    QCheckBox* m_beatMatch = nullptr;
    QListWidget* m_folders = nullptr;
    QPushButton* m_removeFolder = nullptr;

    QComboBox* m_recordingFormat = nullptr;
    QComboBox* m_recordingBitrate = nullptr;
    QLineEdit* m_recordingFolder = nullptr;

    QLineEdit* m_streamServer = nullptr;
    QSpinBox* m_streamPort = nullptr;
    QLineEdit* m_streamMount = nullptr;
    QLineEdit* m_streamUser = nullptr;
    QLineEdit* m_streamPassword = nullptr;
    QComboBox* m_streamFormat = nullptr;
    QComboBox* m_streamBitrate = nullptr;
    QLineEdit* m_streamName = nullptr;
    QCheckBox* m_streamEnabled = nullptr;
    QList<QLabel*> m_outputLabels; // one label column through the right-hand groups

    WindowMover m_mover { *this }; // a press on the face moves the dialog
};
