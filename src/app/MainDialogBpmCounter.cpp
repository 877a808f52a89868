// The BPM counter button beside the headphone player.

#include "app/MainDialog.h"

#include "controls/CBitmapButton.h"
#include "library/ui/CSongListCtrl.h"
#include "mixing/ui/CBpmDialog.h"

void CMainDialog::ConnectBpmCounter()
{
    connect(m_controls.bpmCounter, &QAbstractButton::clicked, this, &CMainDialog::OnBpmCounter);
}

void CMainDialog::OnBpmCounter()
{
    // Until the headphone player exists, the counter plays nothing; it needs a selected
    // song to hand its count to.
    const bool noSong = m_controls.libraryList->FirstSelectedRow() < 0;
    BpmCounterHooks hooks;
    hooks.setEditorBpm = [this](int bpm) {
        m_tagEditor.m_strBpm = QString::number(bpm);
        m_tagEditor.m_bEditChanged = true;
        ShowTagEditorFields();
    };
    OpenBpmCounter(m_services.clock, m_services.messages, m_settings, noSong, hooks, this);
}
