// The full scan of the drives, however it starts: the first start without a usable
// library, or the refresh bitmap.

#include "app/MainDialog.h"

#include "library/ScanPlanning.h"
#include "library/SongLibrary.h"
#include "library/ui/RunDriveScan.h"

#include <QPointer>

void CMainDialog::StartFullScan()
{
    // Edits the user has not saved go to their file before the identifiers change; an
    // untouched song's file is left as it is.
    if (m_tagEditor.m_bEditChanged)
        m_tagEditor.SaveTagEditor(m_pLibrary->m_arrSongs, m_services.messages);
    const DriveOptions drives { m_settings.SearchRemovableDrives, m_settings.SearchNetworkDrives,
                                m_settings.SearchCdromDrives };
    // The scan hides the window until the songs are in; that hide must not end the
    // window's modal loop.
    m_bHiddenForScan = true;
    RunDriveScan(*m_pLibrary, m_services.clock, planLibraryScan(m_settingsStore, drives), this,
                 [window = QPointer<CMainDialog>(this)] {
                     if (!window)
                         return;
                     window->m_tagEditor.Clear();
                     window->ShowTagEditorFields();
                     window->FillDirectoryFilter();
                     window->ApplyDirectoryFilter();
                     window->LibraryReady();
                 });
    m_bHiddenForScan = false;
}
