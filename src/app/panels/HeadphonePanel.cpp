#include "app/panels/HeadphonePanel.h"

#include "app/MainControlIds.h"
#include "app/panels/PanelControls.h"
#include "app/panels/SliderOverview.h"
#include "controls/CBitmapButton.h"
#include "controls/CPositionSlider.h"
#include "controls/CStaticFader.h"
#include "controls/DigitDisplays.h"
#include "mixing/MixController.h"
#include "mixing/ui/CBpmDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

namespace {

// How long the name of a song loaded into the headphone player takes to fade in, in 10 ms.
constexpr int kSongNameFade = 25;
constexpr int kKeyStepMs = 1000;

} // namespace

HeadphonePanel::HeadphonePanel(const Deps& d)
    : m_window(d.window)
    , m_clock(d.clock)
    , m_messages(d.messages)
    , m_settings(d.settings)
    , m_player(d.player)
{
    QWidget& w = d.window;
    m_fader = placed(new CStaticFader(d.clock, &w), ctl::HeadphoneFader);
    m_play = pictureButton(w, ctl::HeadphonePlay, QStringLiteral("HPlay"));
    m_stop = pictureButton(w, ctl::HeadphoneStop, QStringLiteral("HStop"));
    m_start = pictureButton(w, ctl::HeadphoneStart, QStringLiteral("Start"));
    m_reset = pictureButton(w, ctl::HeadphoneReset, QStringLiteral("HRESET"));
    m_bpmCounter = pictureButton(w, ctl::BpmCounter, QStringLiteral("BC"));
    m_timeLabel = placed(new QLabel(QStringLiteral("Time"), &w), ctl::TimeLabel);
    m_startTimeLabel = placed(new QLabel(QStringLiteral("Start Time"), &w), ctl::StartTimeLabel);
    m_timeLabel->setProperty("fieldLabel", true);
    m_startTimeLabel->setProperty("fieldLabel", true);
    m_time = placed(new CToggleTimeDisplay(&w), ctl::HeadphoneTime);
    m_startTime = placed(new CToggleTimeDisplay(&w), ctl::StartTime);
    m_position = placed(new CPositionSlider(&w), ctl::HeadphonePosition);
    m_position->setEnabled(false); // until a song plays there
    m_overview = new SliderOverview(d.analysis, *m_position, this);

    // The song loaded into the headphone player: no entry or one, never shown.
    m_list = placed(new QTreeWidget(&w), ctl::HeadphoneList);
    m_list->setColumnCount(1);
    m_list->header()->hide();
    m_list->hide();

    connect(m_play, &QAbstractButton::clicked, this, [this] { m_player.OnHPlay(); });
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_player.OnHStop(); });
    connect(m_start, &QAbstractButton::clicked, this, [this] { m_player.OnHStart(); });
    connect(m_reset, &QAbstractButton::clicked, this, [this] { m_player.OnHReset(); });
    // Every move the DJ makes seeks: a drag of the thumb, a click in the channel, a key.
    // The player's own updates are made without notifying.
    connect(m_position, &QSlider::valueChanged, this, [this](int ms) { m_player.OnSlider(ms); });
    connect(m_bpmCounter, &QAbstractButton::clicked, this, &HeadphonePanel::OnBpmCounter);
}

void HeadphonePanel::SetSliderRanges()
{
    // In ms; loading a song sets its real range.
    m_position->setRange(0, 400);
}

void HeadphonePanel::LoadPictures()
{
    for (CBitmapButton* button : { m_reset, m_play, m_stop, m_start, m_bpmCounter })
        button->AutoLoad(button->text());
}

void HeadphonePanel::ShowStartupTexts()
{
    showStatusText(*m_fader, QStringLiteral("Headphone Player"));
}

void HeadphonePanel::ResetDisplays()
{
    m_time->ShowTime(0, 0, 0);
}

bool HeadphonePanel::SongDisplayContains(const QPoint& clientPos) const
{
    return m_fader->geometry().contains(clientPos);
}

void HeadphonePanel::OnBpmCounter()
{
    // The counter plays the headphone player's song while it is open, and hands its count
    // to the tag editor.
    BpmCounterHooks hooks;
    hooks.startHeadphone = [this] { m_player.OnHPlay(); };
    hooks.stopHeadphone = [this] { m_player.OnHStop(); };
    hooks.setEditorBpm = [this](int bpm) { emit bpmCounted(bpm); };
    OpenBpmCounter(m_clock, m_messages, m_settings, !m_player.HasSong(), hooks, &m_window);
}

// ---------------------------------------------------------------------------------------
// The player's view

void HeadphonePanel::ShowLoadedSong(const QString& text, std::int32_t songId)
{
    m_list->clear();
    auto* entry = new QTreeWidgetItem(m_list, QStringList { text });
    entry->setData(0, Qt::UserRole, songId);

    const FaderColors colors = statusColors();
    m_fader->SetColors(colors.background, colors.text, colors.label);
    m_fader->SetShadow(true);
    m_fader->SetText(text, QString(), kSongNameFade);
}

void HeadphonePanel::ShowTime(const transport::TimeParts& time)
{
    m_time->ShowTime(time.minutes, time.seconds, time.hundredths);
}

bool HeadphonePanel::ShowsRemainingTime() const
{
    return m_time->Mode();
}

void HeadphonePanel::ShowStartTime(const transport::TimeParts& time)
{
    m_startTime->ShowTime(time.minutes, time.seconds, time.hundredths);
}

void HeadphonePanel::SetSliderRange(int maxMs)
{
    const QSignalBlocker quiet(m_position);
    m_position->setRange(0, maxMs);
    // The arrow keys step a second, Page Up and Page Down a tenth of the song.
    m_position->setSingleStep(kKeyStepMs);
    m_position->setPageStep(std::max(kKeyStepMs, maxMs / 10));
}

void HeadphonePanel::SetSliderPosition(int ms)
{
    // The thumb the DJ holds stays under the mouse; letting it go seeks.
    if (m_position->isSliderDown())
        return;
    const QSignalBlocker quiet(m_position);
    m_position->setValue(ms);
    m_position->Refresh();
}

int HeadphonePanel::SliderPosition() const
{
    return m_position->value();
}

void HeadphonePanel::EnableSlider()
{
    m_position->setEnabled(true);
}

void HeadphonePanel::ShowSliderSong(const QString& path, int cueMs)
{
    m_overview->ShowSong(path);
    m_position->SetCueMark(cueMs > 0 ? cueMs : -1);
    emit cueShown(path, cueMs);
}
