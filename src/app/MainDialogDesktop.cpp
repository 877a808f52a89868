// The window on the desktop: the main player on the session bus (media keys, a second
// start handing over files).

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
    // Queued: the bus call is answered at once, before a play list may ask something.
    connect(m_pMpris.get(), &MprisService::openRequested, this, &CMainDialog::OpenFiles, Qt::QueuedConnection);
    m_pMpris->start();
}
