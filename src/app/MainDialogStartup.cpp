// The start-up steps that set up the controls: slider ranges, pictures, texts, tooltips.

#include "app/MainDialog.h"

#include "app/player/MainPlayer.h"

#include "controls/CBitmapButton.h"
#include "controls/CClockDisplay.h"
#include "controls/CPositionSlider.h"
#include "controls/CStaticFader.h"
#include "controls/DigitDisplays.h"
#include "controls/ToolTipControls.h"
#include "mixing/MixController.h"
#include "mixing/ui/CCrossfadeCtrl.h"
#include "platform/Messages.h"
#include "resources/Resources.h"

#include <QPushButton>
#include <QSignalBlocker>

namespace {

// The players' status texts, in the transport's colours (black, the text yellow, the
// label green).
void showOnFader(CStaticFader& fader, const QString& text)
{
    const FaderColors colors = statusColors();
    fader.SetColors(colors.background, colors.text, colors.label);
    fader.SetText(text);
}

} // namespace

void CMainDialog::SetTickFrequencies()
{
    m_controls.masterVolume->setTickInterval(500);
    m_controls.waveVolume->setTickInterval(500);
    m_controls.pitch->setTickInterval(200);
}

void CMainDialog::SetDeckSliderRanges()
{
    // Pitch: 2000 is the song's own rate, each end is 20 % off it.
    m_controls.pitch->setRange(0, 4000);
    m_controls.pitch->setValue(2000);
    // Pan: 100 is the centre.
    m_controls.pan->setRange(0, 200);
    m_controls.pan->setValue(100);
    // The headphone position is in ms; loading a song sets its real range.
    m_controls.headphonePosition->setRange(0, 400);
}

void CMainDialog::LoadControlPictures()
{
    m_controls.save->setIcon(res::icon(res::kSaveIcon));
    for (CBitmapButton* button :
         { m_controls.clearLoop, m_controls.headphoneReset, m_controls.columnButtons[1], m_controls.startLoop,
           m_controls.endLoop, m_controls.columnButtons[0], m_controls.columnButtons[3], m_controls.columnButtons[2],
           m_controls.columnButtons[4], m_controls.headphonePlay, m_controls.headphoneStop, m_controls.headphoneStart,
           m_controls.find, m_controls.configure, m_controls.dspEffect, m_controls.bpmCounter })
        button->AutoLoad(button->text());
    // The large and small icon, and the minimised window's.
    setWindowIcon(res::icon(res::kAppIcon));
}

void CMainDialog::ShowStartupTexts()
{
    // Hours and minutes of the time of day, from the big strip.
    m_controls.clock->Configure(26, 35, res::kBigGlyphs, false);
    showOnFader(*m_controls.headphoneFader, QStringLiteral("Headphone Player"));
    showOnFader(*m_controls.statusFader, QStringLiteral("Stopped"));
}

void CMainDialog::ResetDeckDisplays()
{
    // Enabled when a song starts.
    m_controls.pitch->setEnabled(false);
    m_controls.position->setEnabled(false);
    m_controls.pan->setEnabled(false);
    m_controls.elapsed->ShowTime(0, 0, 0);
    m_controls.remaining->ShowTime(0, 0, 0);
    m_controls.headphoneTime->ShowTime(0, 0, 0);
}

void CMainDialog::SetUpDuckSlider()
{
    const QSignalBlocker quiet(m_controls.duck); // Att stays as stored
    m_controls.duck->setRange(0, 100);
    m_controls.duck->setValue(static_cast<int>(m_settings.Att));
}

void CMainDialog::SetToolTips()
{
    m_controls.duck->SetToolTip(QStringLiteral(
        "This controls how much the volume of the main player will lower when a soundeffect is played."));
    m_controls.mixLength->SetToolTip(
        QStringLiteral("This controls how long the mix will last in seconds and when the mix will start."));
    m_controls.masterVolume->SetToolTip(
        QStringLiteral("This controls the master volume for the soundcard selected above."));
    m_controls.waveVolume->SetToolTip(
        QStringLiteral("This controls the wave volume for the soundcard selected above.."));
    m_controls.pitch->SetToolTip(
        QStringLiteral("This controls the pitch for the song currently playing on the main player."));
    m_controls.pan->SetToolTip(QStringLiteral("This controls the output stereo panning."));
    m_controls.effectLabel->SetToolTip(
        QStringLiteral("Drag mp3s from the mp3 list onto any of the soundeffect buttons to set them. The buttons "
                       "will stay set for the next time you open Spinhall."));
    m_controls.loopLabel->SetToolTip(
        QStringLiteral("Click start to mark start point. Click end to mark end point. Spinhall will continue "
                       "looping until clear is clicked."));
    m_controls.crossfade->SetToolTip(QStringLiteral(
        "Right click to pick from preset crossfades. Move lines with mouse to create custom crossfades. Blue line "
        "represents current song playing. Red line represents next song."));
    for (int slot = 0; slot < ctl::kEffectSlots; ++slot)
        m_controls.effects[size_t(slot)]->SetToolTip(m_settings.effects[size_t(slot)]);
}

void CMainDialog::SetUpMixLengthSlider()
{
    // Setting the slider up is not the user moving it: StartMixTime stays as stored.
    const QSignalBlocker quiet(m_controls.mixLength);
    m_controls.mixLength->setRange(1, 20);
    m_controls.mixLength->setValue(static_cast<int>(m_settings.StartMixTime) - 2);
    // The slider keeps a stored time outside its range at its nearest end.
    const int position = m_controls.mixLength->value();
    m_controls.mixLengthDisplay->SetValue(position);
    m_pPlayer->Mix().SetMixStepForPosition(position);
}

void CMainDialog::ReportUnwritableFolders()
{
    // Said once, now, rather than found out when the close cannot save.
    const QStringList folders = m_services.paths.unwritableFolders();
    if (folders.isEmpty())
        return;
    m_services.messages.show({ QStringLiteral("Spinhall cannot save its files in \"%1\": changes will not be kept.")
                                   .arg(folders.join(QStringLiteral("\", \""))),
                               appTitle(), MsgIcon::Warning });
}
