#include "app/panels/OutputPanel.h"

#include "app/MainControlIds.h"
#include "app/panels/PanelControls.h"
#include "controls/CWideComboBox.h"
#include "controls/DigitDisplays.h"
#include "controls/ToolTipControls.h"
#include "settings/HardwareMixer.h"

#include <QSignalBlocker>

namespace {

constexpr MixerControl kControls[] = { MixerControl::Master, MixerControl::Wave };

} // namespace

OutputPanel::OutputPanel(const Deps& d)
    : m_mixer(d.mixer)
{
    QWidget& w = d.window;
    m_mixerList = placed(new CWideComboBox(&w), ctl::MixerList); // card names are longer than the box
    m_masterVolume = toolTipSlider(w, ctl::MasterVolume, Qt::Vertical);
    m_waveVolume = toolTipSlider(w, ctl::WaveVolume, Qt::Vertical);
    m_masterDisplay = placed(new CDigitDisplay(&w), ctl::MasterDisplay);
    m_waveDisplay = placed(new CDigitDisplay(&w), ctl::WaveDisplay);
    m_masterVolume->setTickPosition(QSlider::TicksRight);
    m_waveVolume->setTickPosition(QSlider::TicksRight);

    connect(m_mixerList, &QComboBox::activated, this, &OutputPanel::OnMixerSelected);
    for (MixerControl control : kControls)
        connect(controlsOf(control).slider, &QSlider::valueChanged, this,
                [this, control](int position) { OnVolumeSlider(control, position); });
    // Another program's change, our own write coming back, or the control taken away.
    connect(&m_mixer, &HardwareMixer::ControlChanged, this,
            [this](MixerControl control) { ShowVolume(control, VolumeRead::OnChange); });
    // A card unplugged: the list is read anew and the DJ's card (the first one, when it
    // is not back) takes the sliders.
    connect(&m_mixer, &HardwareMixer::MixerLost, this, [this] {
        FillMixerList();
        SetUpVolumes();
    });
}

OutputPanel::VolumeControls OutputPanel::controlsOf(MixerControl control) const
{
    return control == MixerControl::Master ? VolumeControls { m_masterVolume, m_masterDisplay }
                                           : VolumeControls { m_waveVolume, m_waveDisplay };
}

void OutputPanel::SetTickFrequencies()
{
    m_masterVolume->setTickInterval(500);
    m_waveVolume->setTickInterval(500);
}

void OutputPanel::SetToolTips()
{
    m_masterVolume->SetToolTip(QStringLiteral("This controls the master volume for the soundcard selected above."));
    m_waveVolume->SetToolTip(QStringLiteral("This controls the wave volume for the soundcard selected above.."));
}

void OutputPanel::FillMixerList()
{
    const QSignalBlocker quiet(m_mixerList);
    m_mixerList->clear();
    for (const MixerDeviceInfo& mixer : m_mixer.FillMixerList())
        m_mixerList->addItem(mixer.product, mixer.name);
    m_mixerList->setCurrentIndex(m_mixer.ChosenIndex());
    // Nothing to choose from: the list looks as dead as it is.
    m_mixerList->setEnabled(m_mixerList->count() > 0);
}

void OutputPanel::SetUpVolumes()
{
    // The mixer the list shows; the sliders are set up whatever opened.
    if (const int index = m_mixerList->currentIndex(); index >= 0)
        m_mixer.SelectMixer(m_mixerList->itemData(index).toString());
    SetUpVolumeSliders();
}

void OutputPanel::OnMixerSelected(int index)
{
    if (index < 0)
        return;
    m_mixer.ChooseMixer(m_mixerList->itemData(index).toString());
    SetUpVolumeSliders();
}

void OutputPanel::SetUpVolumeSliders()
{
    for (MixerControl control : kControls) {
        const VolumeControls c = controlsOf(control);
        if (m_mixer.HasMixer()) {
            const QSignalBlocker quiet(c.slider);
            c.slider->setRange(0, mixervolume::kSliderMax);
            c.slider->setTickInterval(mixervolume::kTickInterval);
        }
        ShowVolume(control, VolumeRead::AtSetUp);
    }
}

void OutputPanel::ShowVolume(MixerControl control, VolumeRead read)
{
    const VolumeControls c = controlsOf(control);
    // A card without this control (or that lost it), or no mixer at all: the slider stays
    // where it was, greyed, since moving it would do nothing, and the display shows no
    // number it never read.
    c.slider->setEnabled(m_mixer.HasControl(control));
    std::uint32_t value = 0;
    if (!m_mixer.GetVolume(control, value)) {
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

void OutputPanel::OnVolumeSlider(MixerControl control, int position)
{
    m_mixer.SetVolume(control, mixervolume::valueFor(position));
    controlsOf(control).display->SetValue(mixervolume::percentOfPosition(position));
}

void OutputPanel::StepVolume(MixerControl control, int delta)
{
    if (!m_mixer.HasControl(control))
        return;
    const VolumeControls c = controlsOf(control);
    c.slider->setFocus();
    {
        const QSignalBlocker quiet(c.slider);
        c.slider->setValue(c.slider->value() + delta); // the slider keeps to its range
    }
    const int position = c.slider->value();
    c.display->SetValue(mixervolume::percentOfPosition(position));
    // Written even when the slider was already at its end: the card gets its end value.
    m_mixer.SetVolume(control, mixervolume::valueFor(position));
}
