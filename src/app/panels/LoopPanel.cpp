#include "app/panels/LoopPanel.h"

#include "app/BitmapStatics.h"
#include "app/MainControlIds.h"
#include "app/panels/PanelControls.h"
#include "app/player/MainPlayer.h"
#include "controls/CBitmapButton.h"
#include "controls/ToolTipControls.h"
#include "mixing/LoopControl.h"
#include "resources/ResourceIds.h"

LoopPanel::LoopPanel(const Deps& d)
    : m_player(d.player)
    , m_sliderPosition(d.sliderPosition)
{
    QWidget& w = d.window;
    m_label = placed(new CToolTipStatic(QStringLiteral(" Looping Control"), &w), ctl::LoopLabel);
    m_label->setProperty("panelCaption", true);
    m_startLoop = pictureButton(w, ctl::StartLoop, QStringLiteral("StartLoop"));
    m_endLoop = pictureButton(w, ctl::EndLoop, QStringLiteral("EndLoop"));
    m_clearLoop = pictureButton(w, ctl::ClearLoop, QStringLiteral("Clear"));
    // No loop: both marks dark green, the looping lamp dark red.
    const std::array<std::pair<int, int>, 3> lamps { {
        { ctl::StartLamp, res::kLampGreenDark },
        { ctl::EndLamp, res::kLampGreenDark },
        { ctl::LoopLamp, res::kLampRedDark },
    } };
    for (size_t i = 0; i < lamps.size(); ++i) {
        m_lamps[i] = placed(new CBitmapStatic(&w), lamps[i].first);
        m_lamps[i]->SetBitmap(lamps[i].second);
    }

    m_pLoops = std::make_unique<LoopControl>(d.clock, [this](const LoopLamps& lit) {
        // Each lamp shows its picture anew only when it changes.
        const std::array<int, 3> pictures { lit.startLit ? res::kLampGreenBright : res::kLampGreenDark,
                                            lit.endLit ? res::kLampGreenBright : res::kLampGreenDark,
                                            lit.loopBright ? res::kLampRedBright : res::kLampRedDark };
        for (size_t i = 0; i < pictures.size(); ++i)
            if (m_lamps[i]->BitmapId() != pictures[i])
                m_lamps[i]->SetBitmap(pictures[i]);
    });
    connect(m_startLoop, &QAbstractButton::clicked, this, &LoopPanel::OnStartLoop);
    connect(m_endLoop, &QAbstractButton::clicked, this, &LoopPanel::OnEndLoop);
    connect(m_clearLoop, &QAbstractButton::clicked, this, [this] {
        m_pLoops->OnClearLoop();
        ShowMarks();
    });

    // Where the song is, as the position slider has it: the deck's own place while the
    // slider follows the song, the thumb's while the DJ drags it (a thumb dragged past the
    // end sends the deck back at the next tick).
    m_player.SetLoopTest([this](std::uint32_t positionMs, std::uint32_t durationMs) {
        const std::int64_t at = m_player.m_bFollowPosition ? positionMs : m_sliderPosition();
        return m_pLoops->JumpTarget(at, durationMs);
    });
}

// The player goes first (the window's teardown), and its deck timers with it: no tick
// asks the test once the loops are gone.
LoopPanel::~LoopPanel() = default;

void LoopPanel::LoadPictures()
{
    for (CBitmapButton* button : { m_clearLoop, m_startLoop, m_endLoop })
        button->AutoLoad(button->text());
}

void LoopPanel::SetToolTips()
{
    m_label->SetToolTip(
        QStringLiteral("Click start to mark start point. Click end to mark end point. Spinhall will continue "
                       "looping until clear is clicked."));
}

void LoopPanel::OnStartLoop()
{
    m_pLoops->OnStartLoop(m_player.m_bPlayerOn, m_sliderPosition());
    ShowMarks();
}

void LoopPanel::OnEndLoop()
{
    // The loop begins at once: the current deck goes to the start mark.
    if (const std::optional<std::uint32_t> start = m_pLoops->OnEndLoop(m_player.m_bPlayerOn, m_sliderPosition()))
        m_player.CurrentChannel().StartAt(*start);
    ShowMarks();
}

void LoopPanel::ShowMarks()
{
    // The end mark shows only with a loop running: an end pressed without a start leaves none.
    emit marksChanged(m_pLoops->LoopStart(), m_pLoops->IsLooping() ? m_pLoops->LoopEnd() : -1);
}
