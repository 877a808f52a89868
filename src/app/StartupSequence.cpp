#include "app/StartupSequence.h"

#include "library/CTagEditor.h"
#include "library/ScanPlanning.h"
#include "library/SongLibrary.h"
#include "library/ui/RunDriveScan.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "playlists/PlayListCommands.h"
#include "settings/AppSettings.h"

#include <QPointer>
#include <QWidget>

StartupSequence::StartupSequence(const Deps& d)
    : m_window(d.window)
    , m_services(d.services)
    , m_settingsStore(d.settingsStore)
    , m_settings(d.settings)
    , m_library(d.library)
    , m_tagEditor(d.tagEditor)
    , m_playListCommands(d.playListCommands)
{
}

void StartupSequence::ReportUnwritableFolders()
{
    const QStringList folders = m_services.paths.unwritableFolders();
    if (folders.isEmpty())
        return;
    m_services.messages.show({ QStringLiteral("Spinhall cannot save its files in \"%1\": changes will not be kept.")
                                   .arg(folders.join(QStringLiteral("\", \""))),
                               appTitle(), MsgIcon::Warning });
}

void StartupSequence::LoadLibrary()
{
    if (m_library.LoadLibraryAtStartup()) {
        LibraryReady();
        return;
    }
    // No usable database: find the songs.  The scan starts from the event loop, once the
    // window has been shown (the modal loop shows it too).
    m_services.clock.post([self = QPointer<StartupSequence>(this)] {
        if (self)
            self->StartFullScan();
    });
}

void StartupSequence::StartFullScan()
{
    // Edits the user has not saved go to their file before the identifiers change; an
    // untouched song's file is left as it is.
    if (m_tagEditor.m_bEditChanged)
        m_tagEditor.SaveTagEditor(m_library.m_arrSongs, m_services.messages);
    const DriveOptions drives { m_settings.SearchRemovableDrives, m_settings.SearchNetworkDrives,
                                m_settings.SearchCdromDrives };
    // The scan hides the window until the songs are in; that hide must not end the
    // window's modal loop.
    m_bHiddenForScan = true;
    RunDriveScan(m_library, m_services.clock, planLibraryScan(m_settingsStore, drives), &m_window,
                 [self = QPointer<StartupSequence>(this)] {
                     if (!self)
                         return;
                     self->m_tagEditor.Clear();
                     emit self->scanFinished();
                     self->LibraryReady();
                 });
    m_bHiddenForScan = false;
}

void StartupSequence::OpenFiles(const QStringList& paths)
{
    if (!m_bLibraryReady || m_library.IsScanning()) {
        m_arrFilesToOpen += paths;
        return;
    }
    m_playListCommands.AppendFiles(paths);
}

void StartupSequence::LibraryReady()
{
    m_bLibraryReady = true;
    emit libraryReady();
    if (!m_arrFilesToOpen.isEmpty())
        OpenFiles(std::exchange(m_arrFilesToOpen, {}));
}
