/*
 * Makes the main window's controls as its children and stores their pointers in MainControls for
 * the handlers. Controls pass through placeControl, which gives them the id they are found by and
 * their design rectangle. Qt stacks sibling controls and chains them for Tab in the order they are
 * made, so moving a creation line can change both.
 */
#include "app/MainControls.h"

#include "app/BitmapStatics.h"
#include "app/MainLayout.h"
#include "controls/CBitmapButton.h"
#include "controls/CClockDisplay.h"
#include "controls/CPositionSlider.h"
#include "controls/CStaticFader.h"
#include "controls/CWideComboBox.h"
#include "controls/DigitDisplays.h"
#include "controls/ToolTipControls.h"
#include "mixing/ui/CCrossfadeCtrl.h"
#include "resources/ResourceIds.h"

#include <QComboBox>

CBitmapButton* pictureButton(QWidget& window, int controlId, const QString& caption)
{
    auto* b = placed(new CBitmapButton(&window), controlId);
    b->setText(caption);
    return b;
}

CToolTipSlider* toolTipSlider(QWidget& window, int controlId, Qt::Orientation orientation)
{
    auto* s = placed(new CToolTipSlider(orientation, &window), controlId);
    // Qt puts a vertical slider's maximum at the top, so the appearance is turned over to bring it
    // to the bottom. The controls must turn with it: the Up key then lowers the value and the
    // handle still moves up. A horizontal slider gets false for both and keeps its minimum at the
    // left.
    s->setInvertedAppearance(orientation == Qt::Vertical);
    s->setInvertedControls(orientation == Qt::Vertical);
    return s;
}

void placeControl(QWidget& control, int controlId)
{
    control.setObjectName(QString::number(controlId));
    const QRect rect = mainlayout::designRect(controlId);
    // An id with no design rectangle still gets its name, but keeps the geometry it had.
    if (!rect.isNull())
        control.setGeometry(rect);
}

void createMainControls(MainControls& c, QWidget& window, const MainControlDeps& deps)
{
    createTopBand(c, window, deps);
    createListArea(c, window, deps);
    createBottomPanels(c, window, deps);
}

void createTopBand(MainControls& c, QWidget& window, const MainControlDeps& deps)
{
    c.logo = placed(new CLogoStatic(&window), ctl::Logo);

    // Up and down pictures, in the same order as ctl::kTransportBitmaps. The loop pairs the two by
    // index: i = 2 joins the Pause pictures with id 1042 and stores the control in transport[2]. A
    // change of order in one array must be made in the other.
    const std::array<std::pair<int, int>, 6> pictures { {
        { res::kPlayUp, res::kPlayDown },
        { res::kStopUp, res::kStopDown },
        { res::kPauseUp, res::kPauseDown },
        { res::kSkipUp, res::kSkipDown },
        { res::kEqualizerUp, res::kEqualizerDown },
        { res::kRefreshUp, res::kRefreshDown },
    } };
    for (size_t i = 0; i < pictures.size(); ++i)
        c.transport[i] =
            placed(new CTransportBitmap(pictures[i].first, pictures[i].second, &window), ctl::kTransportBitmaps[i]);

    c.statusFader = placed(new CStaticFader(deps.clock, &window), ctl::StatusFader);
    c.elapsed = placed(new CTimeDisplay(&window), ctl::Elapsed);
    c.remaining = placed(new CTimeDisplay(&window), ctl::Remaining);
    c.clock = placed(new CClockDisplay(deps.clock, &window), ctl::Clock);
    c.position = placed(new CPositionSlider(&window), ctl::PositionSlider);
    c.pan = toolTipSlider(window, ctl::Pan, Qt::Horizontal);

    c.pitch = toolTipSlider(window, ctl::PitchSlider, Qt::Vertical);
    c.pitchDisplay = placed(new CSignedDisplay(&window), ctl::PitchDisplay);

    // This control is given the crossfade model itself; the mix length slider and its display are
    // made without it.
    c.crossfade = placed(new CCrossfadeCtrl(deps.crossfade, &window), ctl::Crossfade);
    c.mixLength = toolTipSlider(window, ctl::MixLength, Qt::Horizontal);
    c.mixLengthDisplay = placed(new CDigitDisplay(&window), ctl::MixLengthDisplay);

    c.mixerList = placed(new CWideComboBox(&window), ctl::MixerList); // card names are longer than the box
    c.masterVolume = toolTipSlider(window, ctl::MasterVolume, Qt::Vertical);
    c.waveVolume = toolTipSlider(window, ctl::WaveVolume, Qt::Vertical);
    c.masterDisplay = placed(new CDigitDisplay(&window), ctl::MasterDisplay);
    c.waveDisplay = placed(new CDigitDisplay(&window), ctl::WaveDisplay);
    c.masterVolume->setTickPosition(QSlider::TicksRight);
    c.waveVolume->setTickPosition(QSlider::TicksRight);
    c.pitch->setTickPosition(QSlider::TicksBothSides);

    c.find = pictureButton(window, ctl::Find, QStringLiteral("Find"));
    c.configure = pictureButton(window, ctl::Configure, QStringLiteral("Configure"));
    c.dspEffect = pictureButton(window, ctl::DspEffect, QStringLiteral("DSP_EFFECT"));
    // An explicit hide lasts when the window is shown, since Qt then shows only children that were
    // not hidden themselves. The button keeps its id and place.
    c.dspEffect->hide(); // reached with F3 only
}
