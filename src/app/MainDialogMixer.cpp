// The OUTPUT panel: the mixer list 1137 and the master and wave volume sliders 1069 and
// 1071 with their percentage displays 1067 and 1068, on the sound cards' own mixers.
// Values put on a slider by the program are set without notifying: only the user's
// moves write the card.

#include "app/MainDialog.h"

#include "controls/DigitDisplays.h"
#include "controls/ToolTipControls.h"
#include "settings/HardwareMixer.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

struct VolumeControls {
    CToolTipSlider* slider;
    CDigitDisplay* display;
};

VolumeControls controlsOf(const MainControls& c, MixerControl control)
{
    return control == MixerControl::Master ? VolumeControls { c.masterVolume, c.masterDisplay }
                                           : VolumeControls { c.waveVolume, c.waveDisplay };
}

constexpr MixerControl kControls[] = { MixerControl::Master, MixerControl::Wave };

} // namespace

void CMainDialog::ConnectMixer()
{
    connect(m_controls.mixerList, &QComboBox::activated, this, &CMainDialog::OnMixerSelected);
    for (MixerControl control : kControls) {
        connect(controlsOf(m_controls, control).slider, &QSlider::valueChanged, this,
                [this, control](int position) { OnVolumeSlider(control, position); });
    }
    connect(m_pMixer.get(), &HardwareMixer::ControlChanged, this, &CMainDialog::OnMixerControlChanged);
    // A card unplugged: the list is read anew and the DJ's card (the first one, when it
    // is not back) takes the sliders.
    connect(m_pMixer.get(), &HardwareMixer::MixerLost, this, [this] {
        FillMixerList();
        SetUpVolumes();
    });
}

void CMainDialog::FillMixerList()
{
    const QSignalBlocker quiet(m_controls.mixerList);
    m_controls.mixerList->clear();
    for (const MixerDeviceInfo& mixer : m_pMixer->FillMixerList())
        m_controls.mixerList->addItem(mixer.product, mixer.name);
    m_controls.mixerList->setCurrentIndex(m_pMixer->ChosenIndex());
    // Nothing to choose from: the list looks as dead as it is.
    m_controls.mixerList->setEnabled(m_controls.mixerList->count() > 0);
}

void CMainDialog::SetUpVolumes()
{
    // The mixer the list shows; the sliders are set up whatever opened.
    if (const int index = m_controls.mixerList->currentIndex(); index >= 0)
        m_pMixer->SelectMixer(m_controls.mixerList->itemData(index).toString());
    SetUpVolumeSliders();
}

void CMainDialog::OnMixerSelected(int index)
{
    if (index < 0)
        return;
    m_pMixer->ChooseMixer(m_controls.mixerList->itemData(index).toString());
    SetUpVolumeSliders();
}

void CMainDialog::SetUpVolumeSliders()
{
    for (MixerControl control : kControls) {
        const VolumeControls c = controlsOf(m_controls, control);
        if (m_pMixer->HasMixer()) {
            const QSignalBlocker quiet(c.slider);
            c.slider->setRange(0, mixervolume::kSliderMax);
            c.slider->setTickInterval(mixervolume::kTickInterval);
        }
        ShowVolume(control, VolumeRead::AtSetUp);
    }
}

void CMainDialog::ShowVolume(MixerControl control, VolumeRead read)
{
    const VolumeControls c = controlsOf(m_controls, control);
    // A card without this control (or that lost it), or no mixer at all: the slider stays
    // where it was, greyed, since moving it would do nothing, and the display shows no
    // number it never read.
    c.slider->setEnabled(m_pMixer->HasControl(control));
    std::uint32_t value = 0;
    if (!m_pMixer->GetVolume(control, value)) {
        c.display->Clear();
        return;
    }
    {
        const QSignalBlocker quiet(c.slider);
        c.slider->setValue(mixervolume::positionFor(value));
    }
    c.slider->update();
    // After a change event the percentage is the slider's, as after a move of it.
    c.display->SetValue(read == VolumeRead::AtSetUp ? mixervolume::percentOfValue(value)
                                                    : mixervolume::percentOfPosition(c.slider->value()));
}

void CMainDialog::OnVolumeSlider(MixerControl control, int position)
{
    m_pMixer->SetVolume(control, mixervolume::valueFor(position));
    controlsOf(m_controls, control).display->SetValue(mixervolume::percentOfPosition(position));
}

void CMainDialog::OnMixerControlChanged(MixerControl control)
{
    // Another program's change, our own write coming back, or the control taken away.
    ShowVolume(control, VolumeRead::OnChange);
}

void CMainDialog::StepSlider(MixerControl control, int delta)
{
    if (!m_pMixer->HasControl(control))
        return;
    const VolumeControls c = controlsOf(m_controls, control);
    c.slider->setFocus();
    {
        const QSignalBlocker quiet(c.slider);
        c.slider->setValue(c.slider->value() + delta); // the slider keeps to its range
    }
    const int position = c.slider->value();
    c.display->SetValue(mixervolume::percentOfPosition(position));
    // Written even when the slider was already at its end: the card gets its end value.
    m_pMixer->SetVolume(control, mixervolume::valueFor(position));
}
