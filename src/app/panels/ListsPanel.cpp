/*
 * Builds the play list, played list and library list with their split bars, directory filter and
 * column buttons, and wires them to the models. Library rows the user queues are appended to the
 * play list model, whose row changes are gathered and handed to the analysis in one posted call.
 * Finished tempo analysis flows back the other way, into both the library rows and the play list.
 * Printing the played list runs from here too, with its wait cursor and failure message.
 */
#include "app/panels/ListsPanel.h"

#include "app/MainControlIds.h"
#include "app/panels/PanelControls.h"
#include "controls/CBitmapButton.h"
#include "controls/CSplitBar.h"
#include "controls/CWideComboBox.h"
#include "library/AnalysisService.h"
#include "library/LibraryAnalysis.h"
#include "library/SongLibrary.h"
#include "library/SongListModel.h"
#include "library/ui/CSongListCtrl.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "playlists/LibraryQueue.h"
#include "playlists/PlayListModel.h"
#include "playlists/ui/CMyListCtrl2.h"
#include "playlists/ui/CPlayedListCtrl.h"
#include "printing/ListPrintJob.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPrintDialog>

#include <memory>

ListsPanel::ListsPanel(const Deps& d)
    : m_window(d.window)
    , m_clock(d.clock)
    , m_messages(d.messages)
    , m_library(d.library)
    , m_libraryModel(d.libraryModel)
    , m_playListModel(d.playList)
    , m_analysis(d.analysis)
    , m_libraryAnalysis(d.libraryAnalysis)
{
    QWidget& w = d.window;
    m_directoryFilter = placed(new CWideComboBox(&w), ctl::DirectoryFilter);
    m_playList = placed(new CMyListCtrl2(d.playList, d.playListCommands, &w), ctl::PlayList);
    m_hBar = placed(new CHSplitBar(&w, ctl::HSplitBar), ctl::HSplitBar);
    m_playedList = placed(new CPlayedListCtrl(d.played, d.playedCommands, &w), ctl::PlayedList);
    m_vBar = placed(new CVSplitBar(&w, ctl::VSplitBar), ctl::VSplitBar);
    m_libraryList = placed(new CSongListCtrl(d.libraryModel, d.clock, &w), ctl::LibraryList);
    m_columnButtons = {
        pictureButton(w, ctl::BpmColumnButton, QStringLiteral("Bpm")),
        pictureButton(w, ctl::ArtistColumnButton, QStringLiteral("Artist")),
        pictureButton(w, ctl::GenreColumnButton, QStringLiteral("Genre")),
        pictureButton(w, ctl::AlbumColumnButton, QStringLiteral("Album")),
        pictureButton(w, ctl::SongColumnButton, QStringLiteral("Song")),
    };

    // QComboBox emits activated for a user's choice, not for setCurrentIndex, so
    // FillDirectoryFilter does not filter the library by itself.
    connect(m_directoryFilter, &QComboBox::activated, this, &ListsPanel::ApplyDirectoryFilter);
    for (CBitmapButton* button : m_columnButtons) {
        // The object name is read back as the control's number, which ApplyColumnOrder receives.
        // It must stay numeric: toInt returns 0 for anything else.
        const int id = button->objectName().toInt();
        connect(button, &QAbstractButton::clicked, this, [this, id] { m_libraryList->ApplyColumnOrder(id); });
    }
    connect(m_libraryList, &CSongListCtrl::queueRequested, this,
            [this](const QList<int>& rows) { AppendLibraryRows(m_playListModel, m_libraryModel, rows); });
    connect(m_playedList, &CPlayedListCtrl::printRequested, this, &ListsPanel::PrintPlayedList);
    ConnectAnalysis();
}

void ListsPanel::ConnectAnalysis()
{
    connect(&m_libraryAnalysis, &LibraryAnalysis::tempiChanged, this, [this] {
        m_libraryModel.RefreshRows();
        m_playListModel.RefreshTempos(m_library.m_arrSongs);
    });
    // A loaded list or a random fill changes the play list many times in one handler:
    // it is handed over once, after it.  The next song goes first of all.
    auto pending = std::make_shared<bool>(false);
    // Four connections below each hold a copy of this lambda, and the shared pointer gives them
    // one common flag. If 200 rows are inserted one by one in a handler, the first insertion posts
    // the call and the other 199 return here.
    auto handOver = [this, pending] {
        if (std::exchange(*pending, true))
            return;
        // The panel may be destroyed before the posted call runs, hence the QPointer; the flag
        // lives on through the captured shared pointer. It is cleared before the work, so a change
        // made during the hand-over posts a new call.
        m_clock.post([self = QPointer<ListsPanel>(this), pending] {
            *pending = false;
            if (!self)
                return;
            // The paths are read now, not when the call was posted, so they show the list after
            // the whole run of changes.
            const QStringList paths = self->m_playListModel.SongPaths();
            self->m_libraryAnalysis.PlayListChanged(paths);
            // An emptied list is still reported above, but it has no front element to analyze.
            if (!paths.isEmpty())
                self->m_analysis.AnalyzeNow(paths.front());
        });
    };
    PlayListModel* list = &m_playListModel;
    // The hand-over depends on these four signals: a new way of changing which songs are listed,
    // or their order, must emit one of them.
    connect(list, &QAbstractItemModel::rowsInserted, this, handOver);
    connect(list, &QAbstractItemModel::rowsRemoved, this, handOver);
    connect(list, &QAbstractItemModel::rowsMoved, this, handOver);
    connect(list, &QAbstractItemModel::modelReset, this, handOver);
}

void ListsPanel::LoadPictures()
{
    for (CBitmapButton* button : m_columnButtons)
        button->AutoLoad(button->text());
}

void ListsPanel::FillDirectoryFilter()
{
    m_directoryFilter->clear();
    m_directoryFilter->addItems(m_library.DirectoryList());
    // An empty list leaves no current entry, the case ApplyDirectoryFilter tests for with its
    // index below 0.
    m_directoryFilter->setCurrentIndex(m_directoryFilter->count() > 0 ? 0 : -1);
}

void ListsPanel::ApplyDirectoryFilter()
{
    m_libraryModel.ApplyDirectoryFilter(m_directoryFilter->currentIndex() < 0 ? QString()
                                                                             : m_directoryFilter->currentText());
}

void ListsPanel::RedrawPlayList()
{
    // Item views paint on their viewport, so the update goes there. It schedules a repaint and
    // does not paint at once.
    m_playList->viewport()->update();
}

void ListsPanel::PrintPlayedList()
{
    // The wait cursor runs from the dialog's OK to the end of printing, not over the
    // dialog itself.
    bool waiting = false;
    const auto choose = [this, &waiting](QPrinter& printer) {
        // A chooser that has been set takes the place of the print dialog, and its return value
        // counts as the user's answer.
        const bool chosen = m_printerChooser ? m_printerChooser(printer)
                                             : QPrintDialog(&printer, &m_window).exec() == QDialog::Accepted;
        if (chosen) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            waiting = true;
        }
        return chosen;
    };
    const PrintResult result = PrintList(*m_playedList, choose);
    // Override cursors form a stack, so restoring without having set one could remove another
    // caller's cursor. The flag limits this to an accepted choice, and the cursor is back to
    // normal before the message box opens.
    if (waiting)
        QGuiApplication::restoreOverrideCursor();
    if (result == PrintResult::Failed)
        m_messages.show({ QStringLiteral("The played list could not be printed: the printer or the file could not be "
                                         "opened."),
                          appTitle(), MsgIcon::Warning });
}
