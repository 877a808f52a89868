// The headphone player in the window: its four buttons, its slider and displays, the
// library selection that loads it, and the BPM counter, which plays its song while the
// DJ taps.  The player's logic is HeadphonePlayer's.

#include "app/MainDialog.h"

#include "app/MainWindowHeadphoneView.h"
#include "controls/CBitmapButton.h"
#include "controls/CPositionSlider.h"
#include "controls/CStaticFader.h"
#include "controls/DigitDisplays.h"
#include "library/SongLibrary.h"
#include "library/SongListModel.h"
#include "mixing/MixController.h"
#include "mixing/ui/CBpmDialog.h"

#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

namespace {

// How long the name of a song loaded into the headphone player takes to fade in, in 10 ms.
constexpr int kSongNameFade = 25;
constexpr int kKeyStepMs = 1000;

} // namespace

// ---------------------------------------------------------------------------------------
// The view

void MainWindowHeadphoneView::ShowLoadedSong(const QString& text, std::int32_t songId)
{
    QTreeWidget* list = m_controls.headphoneList;
    list->clear();
    auto* entry = new QTreeWidgetItem(list, QStringList { text });
    entry->setData(0, Qt::UserRole, songId);

    CStaticFader* fader = m_controls.headphoneFader;
    const FaderColors colors = statusColors();
    fader->SetColors(colors.background, colors.text, colors.label);
    fader->SetShadow(true);
    fader->SetText(text, QString(), kSongNameFade);
}

void MainWindowHeadphoneView::ShowTime(const transport::TimeParts& time)
{
    m_controls.headphoneTime->ShowTime(time.minutes, time.seconds, time.hundredths);
}

bool MainWindowHeadphoneView::ShowsRemainingTime() const
{
    return m_controls.headphoneTime->Mode();
}

void MainWindowHeadphoneView::ShowStartTime(const transport::TimeParts& time)
{
    m_controls.startTime->ShowTime(time.minutes, time.seconds, time.hundredths);
}

void MainWindowHeadphoneView::SetSliderRange(int maxMs)
{
    CPositionSlider* slider = m_controls.headphonePosition;
    const QSignalBlocker quiet(slider);
    slider->setRange(0, maxMs);
    // The arrow keys step a second, Page Up and Page Down a tenth of the song.
    slider->setSingleStep(kKeyStepMs);
    slider->setPageStep(std::max(kKeyStepMs, maxMs / 10));
}

void MainWindowHeadphoneView::SetSliderPosition(int ms)
{
    CPositionSlider* slider = m_controls.headphonePosition;
    // The thumb the DJ holds stays under the mouse; letting it go seeks.
    if (slider->isSliderDown())
        return;
    const QSignalBlocker quiet(slider);
    slider->setValue(ms);
    slider->Refresh();
}

int MainWindowHeadphoneView::SliderPosition() const
{
    return m_controls.headphonePosition->value();
}

void MainWindowHeadphoneView::EnableSlider()
{
    m_controls.headphonePosition->setEnabled(true);
}

void MainWindowHeadphoneView::OpenConfiguration()
{
    m_window.OpenConfigurationLater();
}

// ---------------------------------------------------------------------------------------
// The window's side

void CMainDialog::CreateHeadphone()
{
    m_pHeadphoneView = std::make_unique<MainWindowHeadphoneView>(*this, m_controls);
    m_pHeadphone = std::make_unique<HeadphonePlayer>(HeadphonePlayer::Deps {
        m_services.clock, m_services.messages, *m_pSoundOutput, m_pLibrary->m_arrSongs, *m_pHeadphoneView });
}

void CMainDialog::ConnectHeadphone()
{
    HeadphoneHooks hooks;
    hooks.isPlaying = [this] { return m_pHeadphone->IsOn(); };
    hooks.load = [this](const QString& text, std::int32_t songId) { m_pHeadphone->LoadSong(text, songId); };
    m_pLibraryModel->SetHeadphoneHooks(std::move(hooks));

    connect(m_controls.headphonePlay, &QAbstractButton::clicked, this, [this] { m_pHeadphone->OnHPlay(); });
    connect(m_controls.headphoneStop, &QAbstractButton::clicked, this, [this] { m_pHeadphone->OnHStop(); });
    connect(m_controls.headphoneStart, &QAbstractButton::clicked, this, [this] { m_pHeadphone->OnHStart(); });
    connect(m_controls.headphoneReset, &QAbstractButton::clicked, this, [this] { m_pHeadphone->OnHReset(); });
    // Every move the DJ makes seeks: a drag of the thumb, a click in the channel, a key.
    // The player's own updates are made without notifying.
    connect(m_controls.headphonePosition, &QSlider::valueChanged, this,
            [this](int ms) { m_pHeadphone->OnSlider(ms); });
    connect(m_controls.bpmCounter, &QAbstractButton::clicked, this, &CMainDialog::OnBpmCounter);
}

void CMainDialog::OnBpmCounter()
{
    // The counter plays the headphone player's song while it is open, and hands its count
    // to the tag editor.
    BpmCounterHooks hooks;
    hooks.startHeadphone = [this] { m_pHeadphone->OnHPlay(); };
    hooks.stopHeadphone = [this] { m_pHeadphone->OnHStop(); };
    hooks.setEditorBpm = [this](int bpm) {
        m_tagEditor.m_strBpm = QString::number(bpm);
        m_tagEditor.m_bEditChanged = true;
        ShowTagEditorFields();
    };
    OpenBpmCounter(m_services.clock, m_services.messages, m_settings, !m_pHeadphone->HasSong(), hooks, this);
}
