// The resizable layout and the two splitter bars of the main window.

#include "app/MainDialog.h"

#include "app/MainResizeTables.h"
#include "app/panels/ListsPanel.h"
#include "controls/CResizeCtrl.h"
#include "controls/CSplitBar.h"
#include "playlists/ui/CPlayedListCtrl.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace {

QWidget* child(const QWidget& window, int controlId)
{
    return window.findChild<QWidget*>(QString::number(controlId));
}

// The height at which a list shows its headings and this many whole rows, with the
// horizontal scroll bar that a narrow list shows under its columns.
int heightShowingRows(const QTableView& list, int rows)
{
    return list.horizontalHeader()->sizeHint().height() + rows * list.verticalHeader()->defaultSectionSize()
        + list.horizontalScrollBar()->sizeHint().height() + 2 * list.frameWidth();
}

} // namespace

void CMainDialog::SetUpResizableLayout()
{
    // Every change of the window's size is measured from its size now, the design size,
    // which is also the smallest the window can get.
    m_pResize = new CResizeCtrl(this);
    m_pResize->Create(this, true, mainresize::kMaxPart);
    m_pResize->SetGripEnabled(true);
    for (const mainresize::Proportion& p : mainresize::proportions())
        m_pResize->Add(child(*this, p.controlId), p.left, p.top, p.width, p.height);
    m_pResize->SetMinTrackSizeToCurrent();
}

void CMainDialog::SetUpSplitBars()
{
    CHSplitBar& hBar = m_pLists->playListBar();
    const mainresize::SplitterSetup& h = mainresize::horizontalBar();
    for (int id : h.before)
        hBar.AddBefore(child(*this, id));
    for (int id : h.after)
        hBar.AddAfter(child(*this, id));
    hBar.SetMinimums(h.minBefore, std::max(h.minAfter, heightShowingRows(m_pLists->playedView(), 2)));

    CVSplitBar& vBar = m_pLists->libraryBar();
    const mainresize::SplitterSetup& v = mainresize::verticalBar();
    for (int id : v.before)
        vBar.AddBefore(child(*this, id));
    for (int id : v.after) {
        if (const int offset = mainresize::fixedOffsetAfterVerticalBar(id))
            vBar.AddAfterFixed(child(*this, id), offset);
        else
            vBar.AddAfter(child(*this, id));
    }
    vBar.SetMinimums(v.minBefore, v.minAfter);

    // However the window's size changes, the lists beside the bars keep their minimums.
    m_pResize->AddSplitBar(&hBar);
    m_pResize->AddSplitBar(&vBar);
}
