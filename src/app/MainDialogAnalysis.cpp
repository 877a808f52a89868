// The songs' analysis in the window: detected tempos onto the library list and the play
// list, the play list's songs handed to the analysis ahead of the library's, and what is
// known of each song to the main player.

#include "app/MainDialog.h"

#include "app/player/MainPlayer.h"
#include "library/AnalysisService.h"
#include "library/LibraryAnalysis.h"
#include "library/SongLibrary.h"
#include "library/SongListModel.h"
#include "platform/Clock.h"
#include "playlists/PlayListModel.h"

#include <QPointer>

void CMainDialog::ConnectAnalysis()
{
    // The automatic mix skips silence and levels loudness by what is known of a song
    // when it is taken off the play list; the next song is analysed ahead of the rest.
    m_pPlayer->SetAnalysisLookup([this](const QString& path) { return m_pAnalysis->Find(path); });
    connect(m_pLibraryAnalysis.get(), &LibraryAnalysis::tempiChanged, this, [this] {
        m_pLibraryModel->RefreshRows();
        m_pPlayListModel->RefreshTempos(m_pLibrary->m_arrSongs);
    });
    // A loaded list or a random fill changes the play list many times in one handler:
    // it is handed over once, after it.  The next song goes first of all.
    auto pending = std::make_shared<bool>(false);
    auto handOver = [this, pending] {
        if (std::exchange(*pending, true))
            return;
        m_services.clock.post([window = QPointer<CMainDialog>(this), pending] {
            *pending = false;
            if (!window)
                return;
            const QStringList paths = window->m_pPlayListModel->SongPaths();
            window->m_pLibraryAnalysis->PlayListChanged(paths);
            if (!paths.isEmpty())
                window->m_pAnalysis->AnalyzeNow(paths.front());
        });
    };
    PlayListModel* list = m_pPlayListModel.get();
    connect(list, &QAbstractItemModel::rowsInserted, this, handOver);
    connect(list, &QAbstractItemModel::rowsRemoved, this, handOver);
    connect(list, &QAbstractItemModel::rowsMoved, this, handOver);
    connect(list, &QAbstractItemModel::modelReset, this, handOver);
}
