// The "Find" button 1080: the find dialog over the whole library, queueing on the play list.

#include "app/MainDialog.h"

#include "controls/CBitmapButton.h"
#include "library/SongLibrary.h"
#include "library/ui/CFindDialog.h"
#include "playlists/PlayListModel.h"

void CMainDialog::OnFind()
{
    CFindDialog find(m_pLibrary->m_arrSongs, [this](const CSongRecord& result) {
        m_pPlayListModel->InsertSong(m_pPlayListModel->GetCount(), result);
    }, this);
    find.exec();
}

void CMainDialog::ConnectFind()
{
    connect(m_controls.find, &QAbstractButton::clicked, this, &CMainDialog::OnFind);
}
