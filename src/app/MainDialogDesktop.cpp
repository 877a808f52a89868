// The window on the desktop: the main player on the session bus (media keys, a second
// start handing over files) and files the program is asked to open.

#include "app/MainDialog.h"

#include "app/Mpris.h"
#include "library/LibraryAnalysis.h"
#include "library/SongLibrary.h"
#include "playlists/PlayListCommands.h"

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

void CMainDialog::OpenFiles(const QStringList& paths)
{
    // Songs are matched with the library: until it is loaded (or while a refresh
    // replaces it) they wait.
    if (!m_bLibraryReady || m_pLibrary->IsScanning()) {
        m_arrFilesToOpen += paths;
        return;
    }
    m_pPlayListCommands->AppendFiles(paths);
}

void CMainDialog::LibraryReady()
{
    m_bLibraryReady = true;
    // The known tempos onto the songs, and every song to the analysis.
    m_pLibraryAnalysis->LibraryReplaced();
    if (!m_arrFilesToOpen.isEmpty())
        OpenFiles(std::exchange(m_arrFilesToOpen, {}));
}
