// The played list: logging the songs the main player starts, the history file behind
// it, and printing it.

#include "app/MainDialog.h"

#include "library/SongLibrary.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/Messages.h"
#include "playlists/PlayListModel.h"
#include "playlists/PlayListResolve.h"
#include "playlists/PlayedHistory.h"
#include "playlists/PlayedListCommands.h"
#include "playlists/PlayedListModel.h"
#include "playlists/ui/CPlayedListCtrl.h"
#include "printing/ListPrintJob.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPointer>
#include <QPrintDialog>

void CMainDialog::CreatePlayedList()
{
    // A save that fails while music plays is said once, on this thread; so is a file saved
    // without its backup.
    m_pFileWriter = std::make_unique<BackgroundFileWriter>(
        m_services.clock,
        [window = QPointer<CMainDialog>(this)](WriteFault fault, const QString& path, const QString& error) {
            if (window)
                window->m_services.messages.show({ writeFaultMessage(fault, path, error), appTitle(), MsgIcon::Warning });
        });
    m_pPlayedModel = std::make_unique<PlayedListModel>();
    m_pPlayedCommands = std::make_unique<PlayedListCommands>(*m_pPlayedModel, *m_pPlayListModel, m_pLibrary->m_arrSongs,
                                                             m_services.messages, m_services.fileDialogs);
    m_pPlayedHistory = std::make_unique<PlayedHistory>(*m_pPlayedModel, m_services.messages, *m_pFileWriter,
                                                       m_services.paths);
}

void CMainDialog::ConnectPlayedList()
{
    // Every song logged is on disk a moment later, whatever happens to the program.
    connect(m_pPlayedModel.get(), &PlayedListModel::logged, this, [this] { m_pPlayedHistory->SaveSoon(); });
    connect(m_controls.playedList, &CPlayedListCtrl::printRequested, this, &CMainDialog::PrintPlayedList);
}

void CMainDialog::LogPlayed(const CSongRecord* song, const QString& path)
{
    // The length is the "Len" text of the play list entry being started, which is still
    // at the front; anything else, and a length still being measured, is measured from
    // the file.
    QString length;
    const PlayListEntry* front = m_pPlayListModel->FrontEntry();
    if (front && !front->lengthPending && ResolvePlayListEntry(*front, m_pLibrary->m_arrSongs).path == path)
        length = front->length;
    else
        length = lengthTextOf(path);
    m_pPlayedModel->LogPlayed(song, path, length, QDateTime::currentDateTime());
}

void CMainDialog::PrintPlayedList()
{
    // The wait cursor runs from the dialog's OK to the end of printing, not over the
    // dialog itself.
    bool waiting = false;
    const auto choose = [this, &waiting](QPrinter& printer) {
        const bool chosen = m_printerChooser ? m_printerChooser(printer)
                                             : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
        if (chosen) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            waiting = true;
        }
        return chosen;
    };
    const PrintResult result = PrintList(*m_controls.playedList, choose);
    if (waiting)
        QGuiApplication::restoreOverrideCursor();
    if (result == PrintResult::Failed)
        m_services.messages.show({ QStringLiteral("The played list could not be printed: the printer or the file could "
                                                  "not be opened."),
                                   appTitle(), MsgIcon::Warning });
}
