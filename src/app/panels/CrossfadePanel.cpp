/*
 * Builds the crossfade curve control and the mix length slider with its display, and passes the
 * slider's moves on. A change of the slider reaches the display and the player through
 * valueChanged. Start-up blocks that signal and feeds the display and the mix directly.
 */
#include "app/panels/CrossfadePanel.h"

#include "app/MainControlIds.h"
#include "app/panels/PanelControls.h"
#include "app/player/MainPlayer.h"
#include "controls/DigitDisplays.h"
#include "controls/ToolTipControls.h"
#include "mixing/ui/CCrossfadeCtrl.h"
#include "settings/AppSettings.h"

#include <QSignalBlocker>

CrossfadePanel::CrossfadePanel(const Deps& d)
    : m_player(d.player)
    , m_settings(d.settings)
{
    m_crossfade = placed(new CCrossfadeCtrl(d.curves, &d.window), ctl::Crossfade);
    m_mixLength = toolTipSlider(d.window, ctl::MixLength, Qt::Horizontal);
    m_mixLengthDisplay = placed(new CDigitDisplay(&d.window), ctl::MixLengthDisplay);

    connect(m_mixLength, &QSlider::valueChanged, this, [this](int position) {
        m_mixLengthDisplay->SetValue(position);
        m_player.OnMixLengthSlider(position);
    });
}

void CrossfadePanel::SetToolTips()
{
    m_mixLength->SetToolTip(
        QStringLiteral("This controls how long the mix will last in seconds and when the mix will start."));
    m_crossfade->SetToolTip(QStringLiteral(
        "Right click to pick from preset crossfades. Move lines with mouse to create custom crossfades. Blue line "
        "represents current song playing. Red line represents next song."));
}

void CrossfadePanel::SetUpMixLengthSlider()
{
    // Setting the slider up is not the user moving it: StartMixTime stays as stored.
    const QSignalBlocker quiet(m_mixLength);
    m_mixLength->setRange(1, 20);
    // A stored 12 puts the slider at 10; a stored 30 gives 28, held at 20, and a stored 1 gives
    // -1, held at 1.
    m_mixLength->setValue(static_cast<int>(m_settings.StartMixTime) - 2);
    // The slider keeps a stored time outside its range at its nearest end.
    const int position = m_mixLength->value();
    m_mixLengthDisplay->SetValue(position);
    // With the signal blocked, the constructor's handler does not run, so the display and the mix
    // step are set here, both from the position the slider really took.
    m_player.Mix().SetMixStepForPosition(position);
}
