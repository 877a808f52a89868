// The effect plug-ins in the window: the plug-in dialog chooses the main player's
// module; the libraries it loads stay with the window for the whole run.

#include "app/MainDialog.h"

#include "app/player/MainPlayer.h"
#include "controls/CBitmapButton.h"
#include "effects/DspModuleChooser.h"
#include "effects/LadspaHost.h"
#include "effects/ui/CDspDialog.h"
#include "library/SongLibrary.h"
#include "playlists/PlayedHistory.h"
#include "platform/Messages.h"
#include "settings/RegistrySettings.h"

namespace {

// The rate a module starts at when no song is playing; a deck's song of another rate
// makes the deck's own instances anew.
constexpr int kIdleRate = 44100;

} // namespace

void CMainDialog::ConnectPlugins()
{
    connect(m_controls.dspEffect, &QAbstractButton::clicked, this, &CMainDialog::OnDspEffect);
}

void CMainDialog::OnDspEffectKey()
{
    m_services.messages.inform(
        QStringLiteral("You have found the Preliminary Winamp DSP Plugin Dialog. \nUSE AT YOUR OWN RISK!"));
    OnDspEffect();
}

void CMainDialog::OnDspEffect()
{
    if (!m_pPluginHost)
        m_pPluginHost = std::make_unique<LadspaHost>();
    DspModuleChooser::Hooks hooks;
    hooks.activeModule = [this] { return m_pPlayer->DspModule(); };
    // Close makes the module active and puts it on the current deck while the player runs.
    hooks.setActiveModule = [this](DspFilter* module) { m_pPlayer->SetDspFilter(module); };
    hooks.songRate = [this] {
        const CPlayerChannel& deck = m_pPlayer->CurrentChannel();
        return deck.IsLoaded() ? int(deck.SongRate()) : kIdleRate;
    };
    hooks.beforePluginsRun = [this] { SaveStateBeforePlugins(); };
    DspModuleChooser chooser(*m_pPluginHost, m_services.messages, std::move(hooks));
    CDspDialog dialog(chooser, this);
    dialog.exec();
}

void CMainDialog::SaveStateBeforePlugins()
{
    // A plug-in runs inside this process, and one that crashes takes the process with
    // it.  What the close would write goes to disk first.
    SaveState();
}
