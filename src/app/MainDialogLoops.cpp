// The loop control in the window: "StartLoop", "EndLoop" and "Clear" under " Looping
// Control", the three lamps under them, and the loop test on the main player's deck
// timers.  The loop's logic is LoopControl's.

#include "app/MainDialog.h"

#include "app/BitmapStatics.h"
#include "app/player/MainPlayer.h"
#include "controls/CBitmapButton.h"
#include "controls/CPositionSlider.h"
#include "mixing/LoopControl.h"
#include "resources/ResourceIds.h"

#include <array>

void CMainDialog::ConnectLoops()
{
    m_pLoops = std::make_unique<LoopControl>(m_services.clock, [this](const LoopLamps& lamps) {
        // Each lamp shows its picture anew only when it changes.
        const std::array<int, 3> pictures { lamps.startLit ? res::kLampGreenBright : res::kLampGreenDark,
                                            lamps.endLit ? res::kLampGreenBright : res::kLampGreenDark,
                                            lamps.loopBright ? res::kLampRedBright : res::kLampRedDark };
        for (size_t i = 0; i < pictures.size(); ++i)
            if (m_controls.loopLamps[i]->BitmapId() != pictures[i])
                m_controls.loopLamps[i]->SetBitmap(pictures[i]);
    });
    connect(m_controls.startLoop, &QAbstractButton::clicked, this, &CMainDialog::OnStartLoop);
    connect(m_controls.endLoop, &QAbstractButton::clicked, this, &CMainDialog::OnEndLoop);
    connect(m_controls.clearLoop, &QAbstractButton::clicked, this, &CMainDialog::OnClearLoop);

    // Where the song is, as the position slider has it: the deck's own place while the
    // slider follows the song, the thumb's while the DJ drags it (a thumb dragged past the
    // end sends the deck back at the next tick).
    m_pPlayer->SetLoopTest([this](std::uint32_t positionMs, std::uint32_t durationMs) {
        const std::int64_t at = m_pPlayer->m_bFollowPosition ? positionMs : m_controls.position->value();
        return m_pLoops->JumpTarget(at, durationMs);
    });
}

void CMainDialog::OnStartLoop()
{
    m_pLoops->OnStartLoop(m_pPlayer->m_bPlayerOn, m_controls.position->value());
}

void CMainDialog::OnEndLoop()
{
    // The loop begins at once: the current deck goes to the start mark.
    if (const std::optional<std::uint32_t> start = m_pLoops->OnEndLoop(m_pPlayer->m_bPlayerOn, m_controls.position->value()))
        m_pPlayer->CurrentChannel().StartAt(*start);
}

void CMainDialog::OnClearLoop()
{
    m_pLoops->OnClearLoop();
}
