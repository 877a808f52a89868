// The refresh bitmap's full scan of the drives.

#include "app/MainDialog.h"

#include "library/ScanPlanning.h"
#include "library/SongLibrary.h"
#include "library/ui/RunDriveScan.h"

#include <QPointer>

// Runs the full drive scan with the drive kinds chosen in the settings, then empties the tag
// editor and rebuilds the directory filter from the library.
void CMainDialog::StartFullScan()
{
    m_tagEditor.SaveTagEditor(m_pLibrary->m_arrSongs, m_services.messages);
    const DriveOptions drives { m_settings.SearchRemovableDrives, m_settings.SearchNetworkDrives,
                                m_settings.SearchCdromDrives };
    m_bHiddenForScan = true;
    RunDriveScan(*m_pLibrary, m_services.clock, planLibraryScan(m_settingsStore, drives), this,
                 [window = QPointer<CMainDialog>(this)] {
                     if (!window)
                         return;
                     window->m_tagEditor.Clear();
                     window->ShowTagEditorFields();
                     // The filter's entries are refilled first, because ApplyDirectoryFilter reads
                     // the current one; with no directories the index is -1 and an empty string is
                     // applied.
                     window->FillDirectoryFilter();
                     window->ApplyDirectoryFilter();
                 });
    m_bHiddenForScan = false;
}
