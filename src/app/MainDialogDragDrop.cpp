// Dragging songs within the main window: a play list entry to another place in the play
// list, library songs into the play list or onto a sound-effect pad, played songs and the
// headphone player's song into the play list.
//
// The window runs each drag itself.  A list reports the start of a drag (its begin-drag
// signal; for the headphone song display, a press on it); from then on the window holds
// the mouse, marks the play list row under it, shows the drop or no-drop cursor and
// scrolls the play list one row at a time at its edges.  The release drops the songs and
// always ends the drag, wherever it happens.  A box that opens mid-drag (a card lost, a
// file that could not be written) takes the mouse away: the drag ends there as a release
// outside any list would, and the release that follows is an ordinary one.  The rules
// are mixing/DragRules.h.

#include "app/MainDialog.h"

#include "library/SongLibrary.h"
#include "library/SongListModel.h"
#include "library/ui/CSongListCtrl.h"
#include "mixing/HeadphonePlayer.h"
#include "platform/Messages.h"
#include "playlists/LibraryQueue.h"
#include "playlists/PlayListModel.h"
#include "playlists/PlayedListCommands.h"
#include "playlists/ui/CMyListCtrl2.h"
#include "playlists/ui/CPlayedListCtrl.h"
#include "controls/CStaticFader.h"
#include "controls/PressCapture.h"
#include "controls/ToolTipControls.h"
#include "resources/Resources.h"

#include <QGuiApplication>
#include <QHeaderView>

namespace {

QCursor dragCursor(bool overTarget)
{
    return res::cursor(overTarget ? res::kDragDrop : res::kDragNoDrop);
}

} // namespace

void CMainDialog::ConnectDragDrop()
{
    m_pDragCapture = new PressCapture(*this, [this] { AbandonSongDrag(); });
    connect(m_controls.playList, &CMyListCtrl2::beginDrag, this,
            [this](int row) { BeginSongDrag(drag::Kind::PlayList, row); });
    connect(m_controls.libraryList, &CSongListCtrl::beginDrag, this, [this] { BeginSongDrag(drag::Kind::Library); });
    connect(m_controls.playedList, &CPlayedListCtrl::beginDrag, this, [this] { BeginSongDrag(drag::Kind::Played); });
}

void CMainDialog::BeginSongDrag(drag::Kind kind, int sourceRow)
{
    if (m_drag.active)
        return;
    m_drag = SongDrag { true, kind, sourceRow, -1, false };
    // Until the release: the list that reported the start lets go of the mouse here.
    m_pDragCapture->Begin(PressCapture::Grab::Mouse);
    QGuiApplication::setOverrideCursor(dragCursor(false));
}

CMainDialog::SongDrag CMainDialog::EndSongDrag()
{
    const SongDrag done = std::exchange(m_drag, SongDrag {});
    // The mouse is free before anything can ask the DJ a question.
    m_pDragCapture->End();
    QGuiApplication::restoreOverrideCursor();
    m_controls.playList->SetDropHighlightRow(-1);
    return done;
}

void CMainDialog::AbandonSongDrag()
{
    if (!m_drag.active)
        return;
    // As a release outside every list: nothing dropped, the last row marked stays marked.
    const SongDrag done = EndSongDrag();
    m_controls.playList->SetDropHighlightRow(drag::markedRowAfterDrop(done.hoverRow, m_pPlayListModel->GetCount()));
}

bool CMainDialog::StartHeadphoneDrag(const QPoint& clientPos)
{
    if (!m_controls.headphoneFader->geometry().contains(clientPos) || !m_pHeadphone->HasSong())
        return false;
    BeginSongDrag(drag::Kind::Headphone);
    return true;
}

drag::Target CMainDialog::DragTargetAt(const QPoint& clientPos, QWidget** widget) const
{
    QWidget* under = childAt(clientPos);
    if (widget)
        *widget = under;
    if (!under)
        return drag::Target::None;
    // The rows of the play list, not its header or scroll bars.
    if (under == m_controls.playList->viewport())
        return drag::Target::PlayList;
    for (CToolTipButton* pad : m_controls.effects)
        if (under == pad)
            return drag::Target::EffectPad;
    if (qobject_cast<CStaticFader*>(under))
        return drag::Target::Fader;
    return drag::Target::None;
}

bool CMainDialog::FollowSongDrag(const QPoint& clientPos)
{
    if (!m_drag.active)
        return false;
    CMyListCtrl2& list = *m_controls.playList;
    const drag::Target target = DragTargetAt(clientPos);
    const int count = m_pPlayListModel->GetCount();

    if (target == drag::Target::PlayList) {
        const int y = list.viewport()->mapFrom(this, clientPos).y();
        const int row = list.rowAt(y);
        m_drag.hoverRow = drag::hoverRow(row, count);
        list.SetDropHighlightRow(m_drag.hoverRow);

        // One row at a time past the top or bottom visible row.
        const int top = list.rowAt(0);
        const int rowHeight = list.verticalHeader()->defaultSectionSize();
        const int perPage = rowHeight > 0 ? list.viewport()->height() / rowHeight : 0;
        const int scrollTo = drag::autoScrollRow(row, top, perPage, count);
        if (scrollTo >= 0)
            list.scrollTo(m_pPlayListModel->index(scrollTo, 0));
    }

    const bool overTarget = drag::accepts(m_drag.kind, target);
    if (overTarget != m_drag.overTarget) {
        m_drag.overTarget = overTarget;
        QGuiApplication::changeOverrideCursor(dragCursor(overTarget));
    }
    return true;
}

bool CMainDialog::FinishSongDrag(const QPoint& clientPos)
{
    if (!m_drag.active)
        return false;
    const SongDrag done = EndSongDrag();
    CMyListCtrl2& list = *m_controls.playList;

    QWidget* under = nullptr;
    int hover = done.hoverRow;
    switch (DragTargetAt(clientPos, &under)) {
    case drag::Target::PlayList: {
        const int row = list.rowAt(list.viewport()->mapFrom(this, clientPos).y());
        const int insertAt = drag::insertionRow(row, m_pPlayListModel->GetCount());
        if (const int last = DropSongs(done.kind, done.sourceRow, insertAt); last >= 0)
            hover = last;
        break;
    }
    case drag::Target::EffectPad:
        if (done.kind == drag::Kind::Library) {
            const int slot = drag::effectSlotOfText(static_cast<CToolTipButton*>(under)->text());
            if (const CSongRecord* song = m_pLibraryModel->RecordAt(m_controls.libraryList->FirstSelectedRow()))
                AssignEffect(slot, song->GetFullPath());
        }
        break;
    case drag::Target::Fader:
    case drag::Target::None:
        break;
    }
    // The row last marked keeps its mark (the last row when none was) until the next
    // click on the play list.
    list.SetDropHighlightRow(drag::markedRowAfterDrop(hover, m_pPlayListModel->GetCount()));
    return true;
}

int CMainDialog::DropSongs(drag::Kind kind, int sourceRow, int insertAt)
{
    switch (kind) {
    case drag::Kind::PlayList:
        // Before the row under the mouse, or last; the mark stays where the mouse is.
        m_pPlayListModel->MoveEntry(sourceRow, insertAt);
        return insertAt;
    case drag::Kind::Library:
        return InsertLibraryRows(*m_pPlayListModel, *m_pLibraryModel, m_controls.libraryList->SelectedRows(), insertAt);
    case drag::Kind::Played:
        return m_pPlayedCommands->InsertAgain(m_controls.playedList->SelectedRows(), insertAt);
    case drag::Kind::Headphone:
        if (const CSongRecord* song = m_pHeadphone->LoadedSong()) {
            m_pPlayListModel->InsertSong(insertAt, *song, m_pHeadphone->SongText());
            return std::clamp(insertAt, 0, m_pPlayListModel->GetCount() - 1);
        }
        m_services.messages.show(
            Message { notQueuedMessage({ m_pHeadphone->SongText() }), appTitle(), MsgIcon::Information });
        return -1;
    }
    return -1;
}
