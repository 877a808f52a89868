#pragma once
// The equalizer (dialog 182, "Spinhall Equalizer"): ten vertical sliders, one per band,
// "Reset Values" and the "Presets" menu (load, save, delete).
//
// Every slider movement, by mouse or keys, sends the whole record at once to the main
// player through the apply hook.  The presets file is read when the dialog is made and
// written back (atomically) when it closes, however it is closed.

#include "audio/EqualizerRecord.h"
#include "controls/CBaseDialog.h"
#include "effects/EqPresets.h"

#include <array>
#include <functional>
#include <vector>

class MessageService;
class QMenu;
class QPushButton;
class QSlider;

class CEqDialog : public CBaseDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 182;
    static constexpr int kFirstSliderId = 1009; // 1009 (60 Hz) .. 1018 (16 kHz)
    static constexpr int kResetId = 1037;
    static constexpr int kPresetsId = 1039;
    static constexpr int kPresetsMenuId = 442;
    static constexpr int kLoadPresetCommand = 32792;
    static constexpr int kSavePresetCommand = 32793;
    static constexpr int kDeletePresetCommand = 32794;

    enum class PresetMode { Load = 0, Save = 1, Delete = 2 };

    CEqDialog(const QString& presetsPath, MessageService& messages, const EqualizerRecord& current,
              std::function<void(const EqualizerRecord&)> apply, QWidget* parent = nullptr);
    ~CEqDialog() override;

    // Sends the record of the sliders as they stand.
    void ApplySliders();
    // All ten to the centre, then ApplySliders.
    void ResetSliders();
    // The three commands of the presets menu: set the mode and run the preset dialog.
    void OnPresetCommand(int command);

    EqSliderPositions Positions() const;
    // Moves the sliders without sending anything; ApplySliders sends.
    void SetPositions(const EqSliderPositions& positions);
    std::vector<CEqPreset>& Presets() { return m_arrPresets; }
    PresetMode Mode() const { return m_mode; }
    MessageService& Messages() const { return m_messages; }

    QSlider* Slider(int index) const { return m_sliders.at(std::size_t(index)); }
    QPushButton* ResetButton() const { return m_reset; }
    QPushButton* PresetsButton() const { return m_presets; }

    void done(int result) override;

private:
    void ShowPresetsMenu();
    void SavePresetsOnce();

    QString m_strPresetsPath;
    MessageService& m_messages;
    std::function<void(const EqualizerRecord&)> m_apply;
    std::vector<CEqPreset> m_arrPresets;
    bool m_bPresetsSaved = false;
    PresetMode m_mode = PresetMode::Load;
    std::array<QSlider*, kEqSliderCount> m_sliders {};
    QPushButton* m_reset = nullptr;
    QPushButton* m_presets = nullptr;
};
