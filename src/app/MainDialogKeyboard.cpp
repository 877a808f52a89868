// The window's shortcuts (KeyboardHook.h), each handed to the panel it concerns.

#include "app/MainDialog.h"

#include "app/HelpManual.h"
#include "app/KeyboardHook.h"
#include "app/KeyboardShortcutsDialog.h"
#include "app/panels/LibraryToolsPanel.h"
#include "app/panels/OutputPanel.h"
#include "app/panels/RecordingPanel.h"
#include "app/panels/TransportPanel.h"
#include "app/player/MainPlayer.h"
#include "settings/HardwareMixer.h"

#include <QCoreApplication>

// Turns one shortcut into one action on the panel or player concerned. Play, Pause, Equalizer and
// Stop go through the click helper, which aims a click at the centre of the button's bitmap, while
// the other keys call a method directly or open the manual or a dialog. The switch has no default,
// so a Shortcut value without a case does nothing.
void CMainDialog::OnShortcut(Shortcut shortcut)
{
    // The transport's keys click its bitmaps as the mouse would.
    const auto click = [this](TransportButton button) {
        KeyboardHook::PostClick(*this, m_pTransport->ButtonCentre(button));
    };
    switch (shortcut) {
    case Shortcut::Help:
        OpenManual(QCoreApplication::applicationDirPath(), m_services.messages);
        break;
    // exec() runs its own event loop, so this call returns only once the list is closed; the
    // dialog lives on the stack until then.
    case Shortcut::ShortcutsList: {
        KeyboardShortcutsDialog dialog(this);
        dialog.exec();
        break;
    }
    case Shortcut::PluginDialog:
        m_pTools->OnDspEffectKey();
        break;
    case Shortcut::Play:
        click(TransportButton::Play);
        break;
    case Shortcut::Pause:
        click(TransportButton::Pause);
        break;
    case Shortcut::Equalizer:
        click(TransportButton::Equalizer);
        break;
    case Shortcut::Stop:
        click(TransportButton::Stop);
        break;
    case Shortcut::Find:
        m_pTools->ClickFind();
        break;
    case Shortcut::Configure:
        m_pTools->ClickConfigure();
        break;
    case Shortcut::Record:
        m_pRecordingPanel->ToggleRecording();
        break;
    case Shortcut::PitchFaster:
        // The sign runs against the name: faster is a step of -1, slower one of +1.
        m_pTransport->StepPitch(-1);
        break;
    case Shortcut::PitchSlower:
        m_pTransport->StepPitch(1);
        break;
    case Shortcut::Mix:
        // The key is ignored while a mix is already running, while m_bPlayLit is off or when the
        // play list is empty.
        if (!m_pPlayer->IsMixing() && m_pPlayer->m_bPlayLit && !m_pPlayer->PlayListEmpty())
            m_pPlayer->StartMix();
        break;
    case Shortcut::PanLeft:
        m_pTransport->StepPan(-1);
        break;
    case Shortcut::PanRight:
        m_pTransport->StepPan(1);
        break;
    // Volume steps: the sliders are upside down, so a smaller position is louder.
    case Shortcut::WaveUp:
        // Up passes the negative step and Down the positive one, for Wave and Master alike;
        // swapping the signs would reverse the keys.
        m_pOutput->StepVolume(MixerControl::Wave, -mixervolume::kKeyStep);
        break;
    case Shortcut::WaveDown:
        m_pOutput->StepVolume(MixerControl::Wave, mixervolume::kKeyStep);
        break;
    case Shortcut::MasterUp:
        m_pOutput->StepVolume(MixerControl::Master, -mixervolume::kKeyStep);
        break;
    case Shortcut::MasterDown:
        m_pOutput->StepVolume(MixerControl::Master, mixervolume::kKeyStep);
        break;
    }
}
