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
    // A card unplugged: the list is read anew and its first mixer takes the sliders.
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
    m_controls.mixerList->setCurrentIndex(m_controls.mixerList->count() > 0 ? 0 : -1);
}

void CMainDialog::SetUpVolumes()
{
    // The first mixer of the list; the sliders are set up whatever opened.
    if (m_controls.mixerList->count() > 0)
        m_pMixer->SelectMixer(m_controls.mixerList->itemData(0).toString());
    SetUpVolumeSliders();
}

void CMainDialog::OnMixerSelected(int index)
{
    if (index < 0)
        return;
    m_pMixer->SelectMixer(m_controls.mixerList->itemData(index).toString());
    SetUpVolumeSliders();
}

void CMainDialog::SetUpVolumeSliders()
{
    for (MixerControl control : kControls) {
        const VolumeControls c = controlsOf(m_controls, control);
        // A card without this control, or no mixer at all: the slider stays where it
        // was, and greyed, since moving it would do nothing.
        c.slider->setEnabled(m_pMixer->HasControl(control));
        if (!m_pMixer->HasMixer())
            continue;
        const QSignalBlocker quiet(c.slider);
        c.slider->setRange(0, mixervolume::kSliderMax);
        c.slider->setTickInterval(mixervolume::kTickInterval);
        std::uint32_t value = 0;
        if (m_pMixer->GetVolume(control, value)) {
            c.slider->setValue(mixervolume::positionFor(value));
            c.display->SetValue(mixervolume::percentOfValue(value));
        }
    }
}

void CMainDialog::OnVolumeSlider(MixerControl control, int position)
{
    m_pMixer->SetVolume(control, mixervolume::valueFor(position));
    controlsOf(m_controls, control).display->SetValue(mixervolume::percentOfPosition(position));
}

void CMainDialog::OnMixerControlChanged(MixerControl control)
{
    std::uint32_t value = 0;
    if (!m_pMixer->GetVolume(control, value))
        return;
    const VolumeControls c = controlsOf(m_controls, control);
    {
        const QSignalBlocker quiet(c.slider);
        c.slider->setValue(mixervolume::positionFor(value));
    }
    c.slider->update();
    c.display->SetValue(mixervolume::percentOfPosition(c.slider->value()));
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
