/*
 * Keeps one drag at a time in m_drag and takes it from press to release. Begin fills that state,
 * takes the mouse and pushes an override cursor; Follow then updates the marked row, the scrolling
 * and the cursor from each mouse position. Finish closes the drag through End before it looks up
 * the target and lets Drop insert or move the songs. Abandon takes the same way out through End
 * but drops nothing. Follow and Finish both return false while no drag is active, so the caller
 * can treat the mouse event as an ordinary one.
 */
#include "app/SongDrag.h"

#include "controls/CStaticFader.h"
#include "controls/PressCapture.h"
#include "library/CSongRecord.h"
#include "library/SongListModel.h"
#include "library/ui/CSongListCtrl.h"
#include "mixing/HeadphonePlayer.h"
#include "platform/Messages.h"
#include "playlists/LibraryQueue.h"
#include "playlists/PlayListModel.h"
#include "playlists/PlayedListCommands.h"
#include "playlists/ui/CMyListCtrl2.h"
#include "playlists/ui/CPlayedListCtrl.h"
#include "resources/Resources.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QHeaderView>

namespace {

QCursor dragCursor(bool overTarget)
{
    return res::cursor(overTarget ? res::kDragDrop : res::kDragNoDrop);
}

} // namespace

SongDrag::SongDrag(const Deps& d)
    : m_window(d.window)
    , m_messages(d.messages)
    , m_playListView(d.playListView)
    , m_libraryView(d.libraryView)
    , m_playedView(d.playedView)
    , m_playList(d.playList)
    , m_library(d.library)
    , m_played(d.played)
    , m_headphone(d.headphone)
{
    m_pCapture = new PressCapture(m_window, [this] { Abandon(); });
    // Only the play list passes its row, since a move needs the entry it started from. Library and
    // played drags read the list's selection at the drop instead.
    connect(&m_playListView, &CMyListCtrl2::beginDrag, this, [this](int row) { Begin(drag::Kind::PlayList, row); });
    connect(&m_libraryView, &CSongListCtrl::beginDrag, this, [this] { Begin(drag::Kind::Library); });
    connect(&m_playedView, &CPlayedListCtrl::beginDrag, this, [this] { Begin(drag::Kind::Played); });
}

void SongDrag::Begin(drag::Kind kind, int sourceRow)
{
    // A second start during a drag is ignored: it would push another override cursor, while End
    // pops just one.
    if (m_drag.active)
        return;
    m_drag = State { true, kind, sourceRow, -1, false };
    // Until the release: the list that reported the start lets go of the mouse here.
    m_pCapture->Begin(PressCapture::Grab::Mouse);
    QGuiApplication::setOverrideCursor(dragCursor(false));
}

SongDrag::State SongDrag::End()
{
    // The state is cleared first, so an Abandon arriving from here on finds no active drag and
    // returns; the caller works from the copy.
    const State done = std::exchange(m_drag, State {});
    // The mouse is free before anything can ask the DJ a question.
    m_pCapture->End();
    QGuiApplication::restoreOverrideCursor();
    m_playListView.SetDropHighlightRow(-1);
    return done;
}

void SongDrag::Abandon()
{
    if (!m_drag.active)
        return;
    // As a release outside every list: nothing dropped, the last row marked stays marked.
    const State done = End();
    m_playListView.SetDropHighlightRow(drag::markedRowAfterDrop(done.hoverRow, m_playList.GetCount()));
}

bool SongDrag::StartHeadphoneDrag()
{
    if (!m_headphone.HasSong())
        return false;
    Begin(drag::Kind::Headphone);
    return true;
}

drag::Target SongDrag::TargetAt(const QPoint& clientPos, QWidget** widget) const
{
    QWidget* under = m_window.childAt(clientPos);
    if (widget)
        *widget = under;
    if (!under)
        return drag::Target::None;
    // The rows of the play list, not its header or scroll bars.
    if (under == m_playListView.viewport())
        return drag::Target::PlayList;
    // A widget without this property yields an invalid QVariant, which converts to false. Finish
    // casts whatever matches here to QAbstractButton unchecked, so the property belongs on buttons
    // alone.
    if (under->property("effectPad").toBool())
        return drag::Target::EffectPad;
    if (qobject_cast<CStaticFader*>(under))
        return drag::Target::Fader;
    return drag::Target::None;
}

bool SongDrag::Follow(const QPoint& clientPos)
{
    if (!m_drag.active)
        return false;
    CMyListCtrl2& list = m_playListView;
    const drag::Target target = TargetAt(clientPos);
    const int count = m_playList.GetCount();

    if (target == drag::Target::PlayList) {
        // rowAt expects viewport coordinates, while clientPos is in the window's.
        const int y = list.viewport()->mapFrom(&m_window, clientPos).y();
        const int row = list.rowAt(y);
        // Off the play list hoverRow keeps its last value, which Finish and Abandon use to place
        // the mark that stays.
        m_drag.hoverRow = drag::hoverRow(row, count);
        list.SetDropHighlightRow(m_drag.hoverRow);

        // One row at a time past the top or bottom visible row.
        const int top = list.rowAt(0);
        // Whole rows only: a viewport 410 pixels high with 20 pixel rows gives 20. A row height of
        // zero gives 0 rather than a division by zero.
        const int rowHeight = list.verticalHeader()->defaultSectionSize();
        const int perPage = rowHeight > 0 ? list.viewport()->height() / rowHeight : 0;
        const int scrollTo = drag::autoScrollRow(row, top, perPage, count);
        if (scrollTo >= 0)
            list.scrollTo(m_playList.index(scrollTo, 0));
    }

    const bool overTarget = drag::accepts(m_drag.kind, target);
    // The cursor is replaced only when the answer changes, not on every mouse move; Begin's
    // no-drop cursor matches the initial false.
    if (overTarget != m_drag.overTarget) {
        m_drag.overTarget = overTarget;
        QGuiApplication::changeOverrideCursor(dragCursor(overTarget));
    }
    return true;
}

bool SongDrag::Finish(const QPoint& clientPos)
{
    if (!m_drag.active)
        return false;
    const State done = End();
    CMyListCtrl2& list = m_playListView;

    QWidget* under = nullptr;
    // Stays the last row hovered unless Drop reports a row of its own.
    int hover = done.hoverRow;
    switch (TargetAt(clientPos, &under)) {
    case drag::Target::PlayList: {
        const int row = list.rowAt(list.viewport()->mapFrom(&m_window, clientPos).y());
        const int insertAt = drag::insertionRow(row, m_playList.GetCount());
        if (const int last = Drop(done.kind, done.sourceRow, insertAt); last >= 0)
            hover = last;
        break;
    }
    case drag::Target::EffectPad:
        if (done.kind == drag::Kind::Library) {
            const int slot = drag::effectSlotOfText(static_cast<QAbstractButton*>(under)->text());
            // Of several selected songs only the first goes to the pad; without a record nothing
            // is emitted.
            if (const CSongRecord* song = m_library.RecordAt(m_libraryView.FirstSelectedRow()))
                emit droppedOnPad(slot, song->GetFullPath());
        }
        break;
    case drag::Target::Fader:
    case drag::Target::None:
        break;
    }
    // The row last marked keeps its mark (the last row when none was) until the next
    // click on the play list.
    list.SetDropHighlightRow(drag::markedRowAfterDrop(hover, m_playList.GetCount()));
    return true;
}

// Returns the row to mark afterwards, or a negative value to leave the mark on the row last
// hovered.
int SongDrag::Drop(drag::Kind kind, int sourceRow, int insertAt)
{
    switch (kind) {
    case drag::Kind::PlayList:
        // Before the row under the mouse, or last; the mark stays where the mouse is.
        m_playList.MoveEntry(sourceRow, insertAt);
        return insertAt;
    case drag::Kind::Library:
        return InsertLibraryRows(m_playList, m_library, m_libraryView.SelectedRows(), insertAt);
    case drag::Kind::Played:
        return m_played.InsertAgain(m_playedView.SelectedRows(), insertAt);
    case drag::Kind::Headphone:
        // The song is looked up again here, as the check in StartHeadphoneDrag was made at the
        // press.
        if (const CSongRecord* song = m_headphone.LoadedSong()) {
            m_playList.InsertSong(insertAt, *song, m_headphone.SongText());
            // The count already includes the new song: inserted at 5 in a list of five, it makes
            // six, and the clamp to 0..5 keeps 5.
            return std::clamp(insertAt, 0, m_playList.GetCount() - 1);
        }
        m_messages.show(Message { notQueuedMessage({ m_headphone.SongText() }), appTitle(), MsgIcon::Information });
        return -1;
    }
    return -1;
}
