#pragma once
// The OUTPUT panel: the mixer list 1137 and the master and wave volume sliders 1069 and
// 1071 with their percentage displays 1067 and 1068, on the sound cards' own mixers
// (HardwareMixer).  Values put on a slider by the program are set without notifying:
// only the user's moves write the card.
//
// User-interface thread only.

#include "settings/MixerBackend.h"

#include <QObject>

class CDigitDisplay;
class CToolTipSlider;
class HardwareMixer;
class QComboBox;
class QWidget;

class OutputPanel final : public QObject {
    Q_OBJECT
public:
    struct Deps {
        QWidget& window; // the controls' parent
        HardwareMixer& mixer;
    };
    explicit OutputPanel(const Deps& deps);

    // Start-up steps, in the window's order.
    void SetTickFrequencies();
    void FillMixerList();
    void SetUpVolumes();
    void SetToolTips();

    // The keyboard's volume steps: a smaller position is louder.
    void StepVolume(MixerControl control, int delta);

private:
    struct VolumeControls {
        CToolTipSlider* slider;
        CDigitDisplay* display;
    };
    VolumeControls controlsOf(MixerControl control) const;
    enum class VolumeRead { AtSetUp, OnChange };
    void SetUpVolumeSliders();
    void ShowVolume(MixerControl control, VolumeRead read);
    void OnMixerSelected(int index);
    void OnVolumeSlider(MixerControl control, int position);

    HardwareMixer& m_mixer;

    QComboBox* m_mixerList = nullptr;          // 1137
    CToolTipSlider* m_masterVolume = nullptr;  // 1069
    CToolTipSlider* m_waveVolume = nullptr;    // 1071
    CDigitDisplay* m_masterDisplay = nullptr;  // 1067
    CDigitDisplay* m_waveDisplay = nullptr;    // 1068
};
