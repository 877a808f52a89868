// The bottom panels: the headphone player on the right, the sound effects and the loop
// control on the left.

#include "app/BitmapStatics.h"
#include "app/MainControls.h"

#include "controls/CBitmapButton.h"
#include "controls/CPositionSlider.h"
#include "controls/CStaticFader.h"
#include "controls/DigitDisplays.h"
#include "controls/ToolTipControls.h"
#include "resources/ResourceIds.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace {

// The widgets take the window as their Qt parent, which deletes them along with itself, so nothing
// here frees them. Of the three panels only this one needs deps, for the clock that its fader is
// built with.
void createHeadphonePlayer(MainControls& c, QWidget& window, const MainControlDeps& deps)
{
    c.headphoneFader = placed(new CStaticFader(deps.clock, &window), ctl::HeadphoneFader);
    c.headphonePlay = pictureButton(window, ctl::HeadphonePlay, QStringLiteral("HPlay"));
    c.headphoneStop = pictureButton(window, ctl::HeadphoneStop, QStringLiteral("HStop"));
    c.headphoneStart = pictureButton(window, ctl::HeadphoneStart, QStringLiteral("Start"));
    c.headphoneReset = pictureButton(window, ctl::HeadphoneReset, QStringLiteral("HRESET"));
    c.bpmCounter = pictureButton(window, ctl::BpmCounter, QStringLiteral("BC"));
    c.timeLabel = placed(new QLabel(QStringLiteral("Time"), &window), ctl::TimeLabel);
    c.startTimeLabel = placed(new QLabel(QStringLiteral("Start Time"), &window), ctl::StartTimeLabel);
    // QLabel itself does not read this dynamic property. Whatever selects on it, such as a style
    // sheet, has to spell the name the same way.
    c.timeLabel->setProperty("fieldLabel", true);
    c.startTimeLabel->setProperty("fieldLabel", true);
    c.headphoneTime = placed(new CToggleTimeDisplay(&window), ctl::HeadphoneTime);
    c.startTime = placed(new CToggleTimeDisplay(&window), ctl::StartTime);
    c.headphonePosition = placed(new CPositionSlider(&window), ctl::HeadphonePosition);
    c.headphonePosition->setEnabled(false); // until a song plays there

    // The song loaded into the headphone player: no entry or one, never shown.
    c.headphoneList = placed(new QTreeWidget(&window), ctl::HeadphoneList);
    c.headphoneList->setColumnCount(1);
    c.headphoneList->header()->hide();
    c.headphoneList->hide();
}

void createEffects(MainControls& c, QWidget& window)
{
    c.effectLabel = placed(new CToolTipStatic(QStringLiteral("Soundeffect Panel"), &window), ctl::EffectLabel);
    c.effectLabel->setProperty("panelCaption", true);
    // Slots count from 0 and captions from 1: slot 0 takes the id kEffectButtons[0], shows "1" and
    // is kept in effects[0]. Both arrays must hold at least kEffectSlots entries.
    for (int slot = 0; slot < ctl::kEffectSlots; ++slot) {
        auto* pad = placed(new CToolTipButton(QString::number(slot + 1), &window), ctl::kEffectButtons[size_t(slot)]);
        pad->setProperty("effectPad", true);
        // A click on a pad leaves the keyboard focus where it was, and the Tab key passes the pads
        // by.
        pad->setFocusPolicy(Qt::NoFocus);
        c.effects[size_t(slot)] = pad;
    }
    c.duck = toolTipSlider(window, ctl::Duck, Qt::Vertical);
}

void createLoopControl(MainControls& c, QWidget& window)
{
    c.loopLabel = placed(new CToolTipStatic(QStringLiteral(" Looping Control"), &window), ctl::LoopLabel);
    c.loopLabel->setProperty("panelCaption", true);
    c.startLoop = pictureButton(window, ctl::StartLoop, QStringLiteral("StartLoop"));
    c.endLoop = pictureButton(window, ctl::EndLoop, QStringLiteral("EndLoop"));
    c.clearLoop = pictureButton(window, ctl::ClearLoop, QStringLiteral("Clear"));
    // No loop: both marks dark green, the looping lamp dark red.
    const std::array<std::pair<int, int>, 3> lamps { {
        { ctl::StartLamp, res::kLampGreenDark },
        { ctl::EndLamp, res::kLampGreenDark },
        { ctl::LoopLamp, res::kLampRedDark },
    } };
    // The order of the table fixes the index: loopLamps[0] is the start mark, [1] the end mark and
    // [2] the looping lamp. Moving a row would change which lamp an index means.
    for (size_t i = 0; i < lamps.size(); ++i) {
        c.loopLamps[i] = placed(new CBitmapStatic(&window), lamps[i].first);
        c.loopLamps[i]->SetBitmap(lamps[i].second);
    }
}

} // namespace

// Fills c with the controls of all three panels. Qt by default stacks later children above earlier
// ones and tabs through them in order of creation, so the order of these calls can matter.
void createBottomPanels(MainControls& c, QWidget& window, const MainControlDeps& deps)
{
    createHeadphonePlayer(c, window, deps);
    createEffects(c, window);
    createLoopControl(c, window);
}
