// The main player on the session bus: media keys, desktop players' controls, Raise and Quit.

#include "app/MainDialog.h"

#include "app/Mpris.h"
#include "library/SongLibrary.h"

void CMainDialog::StartMediaKeys()
{
    m_pMpris = std::make_unique<MprisService>(*m_pPlayer, m_pLibrary->m_arrSongs, m_services.clock);
    connect(m_pMpris.get(), &MprisService::raiseRequested, this, [this] {
        showNormal();
        raise();
        activateWindow();
    });
    connect(m_pMpris.get(), &MprisService::quitRequested, this, &CMainDialog::Quit);
    m_pMpris->start();
}
