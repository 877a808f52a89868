// The lists: the library with its directory filter and column-order buttons, the play
// list, and the song database behind them.

#include "app/MainDialog.h"

#include "controls/CBitmapButton.h"
#include "controls/CWideComboBox.h"
#include "library/SongLibrary.h"
#include "library/SongListModel.h"
#include "library/ui/CSongListCtrl.h"
#include "platform/Clock.h"
#include "playlists/LibraryQueue.h"

#include <QPointer>

void CMainDialog::ConnectLists()
{
    connect(m_controls.directoryFilter, &QComboBox::activated, this, &CMainDialog::ApplyDirectoryFilter);
    for (CBitmapButton* button : m_controls.columnButtons) {
        const int id = button->objectName().toInt();
        connect(button, &QAbstractButton::clicked, this, [this, id] { m_controls.libraryList->ApplyColumnOrder(id); });
    }
    connect(m_controls.libraryList, &CSongListCtrl::queueRequested, this,
            [this](const QList<int>& rows) { AppendLibraryRows(*m_pPlayListModel, *m_pLibraryModel, rows); });
}

void CMainDialog::LoadLibrary()
{
    if (m_pLibrary->LoadLibraryAtStartup()) {
        LibraryReady();
        return;
    }
    // No usable database: find the songs.  The scan starts from the event loop, once the
    // window has been shown (the modal loop shows it too).
    m_services.clock.post([window = QPointer<CMainDialog>(this)] {
        if (window)
            window->StartFullScan();
    });
}

void CMainDialog::FillDirectoryFilter()
{
    m_controls.directoryFilter->clear();
    m_controls.directoryFilter->addItems(m_pLibrary->DirectoryList());
    m_controls.directoryFilter->setCurrentIndex(m_controls.directoryFilter->count() > 0 ? 0 : -1);
}

void CMainDialog::ApplyDirectoryFilter()
{
    const CWideComboBox& filter = *m_controls.directoryFilter;
    m_pLibraryModel->ApplyDirectoryFilter(filter.currentIndex() < 0 ? QString() : filter.currentText());
}
