// The sound-effect panel in the window: the sixteen pads, the duck slider beside them and
// the pads' tooltips, which name the files assigned to them.  The pads' logic is
// EffectPads'.

#include "app/MainDialog.h"

#include "app/player/MainPlayer.h"
#include "audio/SoundDevice.h"
#include "controls/ToolTipControls.h"
#include "mixing/EffectPads.h"

void CMainDialog::CreateEffects()
{
    m_pEffects = std::make_unique<EffectPads>(
        EffectPads::Deps { m_services.clock, m_services.messages, *m_pSoundOutput, m_settings, *m_pPlayer });
}

void CMainDialog::ConnectEffects()
{
    for (int slot = 1; slot <= ctl::kEffectSlots; ++slot)
        connect(m_controls.effects[size_t(slot - 1)], &QAbstractButton::clicked, this,
                [this, slot] { m_pEffects->Press(slot); });
    // The top end is 0: nothing lowered; the bottom end silences the music under an effect.
    connect(m_controls.duck, &QSlider::valueChanged, this, [this](int position) { m_settings.Att = std::uint32_t(position); });
}

void CMainDialog::AssignEffect(int slot, const QString& path)
{
    if (m_pEffects->AssignEffect(slot, path))
        m_controls.effects[size_t(slot - 1)]->SetToolTip(path);
}
