/*
 * Connects the deck's widgets in the window with the main player, in both directions. Moves of the
 * pitch, pan and position sliders go to the player through signals, and the player's reports come
 * back through the Show and Set methods. Mouse presses arrive as points in the window: Press finds
 * the bitmap under one and holds it in m_pPressed until Release. The player decides how Play,
 * Stop, Pause and Skip look, while the panel itself handles the Equalizer bitmap and its dialog.
 * The slider ranges must be set before positions mean anything, so the start-up steps come before
 * the first song.
 */
#include "app/panels/TransportPanel.h"

#include "app/BitmapStatics.h"
#include "app/MainControlIds.h"
#include "app/panels/PanelControls.h"
#include "app/panels/SliderOverview.h"
#include "app/player/MainPlayer.h"
#include "controls/CClockDisplay.h"
#include "controls/CPositionSlider.h"
#include "controls/CStaticFader.h"
#include "controls/DigitDisplays.h"
#include "controls/ToolTipControls.h"
#include "effects/EqPresets.h"
#include "effects/ui/CEqDialog.h"
#include "library/CSongRecord.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

#include <QSignalBlocker>

#include <algorithm>

TransportPanel::TransportPanel(const Deps& d)
    : m_window(d.window)
    , m_messages(d.messages)
    , m_paths(d.paths)
    , m_player(d.player)
{
    // The widgets belong to the window, their parent; this panel keeps plain pointers to them and
    // deletes none.
    QWidget& w = d.window;
    const std::array<std::pair<int, int>, 5> pictures { {
        { res::kPlayUp, res::kPlayDown },
        { res::kStopUp, res::kStopDown },
        { res::kPauseUp, res::kPauseDown },
        { res::kSkipUp, res::kSkipDown },
        { res::kEqualizerUp, res::kEqualizerDown },
    } };
    // The index is the TransportButton value: Press casts it back and bitmap() looks it up. The
    // picture pairs, the control ids and the enum must therefore keep the same order.
    for (size_t i = 0; i < pictures.size(); ++i)
        m_bitmaps[i] = placed(new CTransportBitmap(pictures[i].first, pictures[i].second, &w), ctl::kTransportBitmaps[i]);

    m_statusFader = placed(new CStaticFader(d.clock, &w), ctl::StatusFader);
    m_elapsed = placed(new CTimeDisplay(&w), ctl::Elapsed);
    m_remaining = placed(new CTimeDisplay(&w), ctl::Remaining);
    m_clock = placed(new CClockDisplay(d.clock, &w), ctl::Clock);
    m_position = placed(new CPositionSlider(&w), ctl::PositionSlider);
    m_pan = toolTipSlider(w, ctl::Pan, Qt::Horizontal);
    m_pitch = toolTipSlider(w, ctl::PitchSlider, Qt::Vertical);
    m_pitchDisplay = placed(new CSignedDisplay(&w), ctl::PitchDisplay);
    m_pitch->setTickPosition(QSlider::TicksBothSides);
    // Takes the position slider by reference, so it must come after m_position is created.
    m_overview = new SliderOverview(d.analysis, *m_position, this);

    connect(m_pitch, &QSlider::valueChanged, this, [this](int position) { m_player.OnPitchSlider(position); });
    connect(m_pan, &QSlider::valueChanged, this, [this](int position) { m_player.OnPanSlider(position); });
    // Dragging the thumb stops it following the song; letting go seeks.  A click in the
    // channel moves the thumb only.
    connect(m_position, &QSlider::sliderMoved, this, [this] { m_player.OnPositionTracking(); });
    // The signal carries no value, so the thumb's is read here. The player seeks only while it is
    // on, but the thumb follows the song again either way.
    connect(m_position, &QSlider::sliderReleased, this, [this] { m_player.OnPositionReleased(m_position->value()); });
}

void TransportPanel::SetTickFrequencies()
{
    // With the range of 0 to 4000, 200 steps are 2 % of pitch: ten intervals on each side of the
    // centre.
    m_pitch->setTickInterval(200);
}

void TransportPanel::SetSliderRanges()
{
    // Pitch: 2000 is the song's own rate, each end is 20 % off it.
    m_pitch->setRange(0, 4000);
    // Signals are not blocked here, so the change reaches the player's OnPitchSlider, which also
    // updates the pitch display.
    m_pitch->setValue(2000);
    // Pan: 100 is the centre.
    m_pan->setRange(0, 200);
    // The player takes 100 off before setting a buffer's pan, so 0 to 200 becomes -100 to 100.
    m_pan->setValue(100);
}

void TransportPanel::ShowStartupTexts()
{
    // Hours and minutes of the time of day, from the big strip.
    m_clock->Configure(26, 35, res::kBigGlyphs, false);
    showStatusText(*m_statusFader, QStringLiteral("Stopped"));
}

void TransportPanel::ResetDisplays()
{
    // Enabled when a song starts.
    m_pitch->setEnabled(false);
    m_position->setEnabled(false);
    m_pan->setEnabled(false);
    m_elapsed->ShowTime(0, 0, 0);
    m_remaining->ShowTime(0, 0, 0);
}

void TransportPanel::SetToolTips()
{
    m_pitch->SetToolTip(QStringLiteral("This controls the pitch for the song currently playing on the main player."));
    m_pan->SetToolTip(QStringLiteral("This controls the output stereo panning."));
}

bool TransportPanel::Press(const QPoint& clientPos)
{
    // The bitmaps' geometry is in the window's coordinates, the same as clientPos.
    const auto at = std::find_if(m_bitmaps.begin(), m_bitmaps.end(),
                                 [&](const CTransportBitmap* b) { return b->geometry().contains(clientPos); });
    if (at == m_bitmaps.end())
        return false;
    m_pPressed = *at;
    // Only the Equalizer's picture is changed here. The player shows the others itself, because it
    // may ignore a press: Skip stays up when the play list is empty. The result is still true, as
    // the press did hit a bitmap.
    switch (TransportButton(at - m_bitmaps.begin())) {
    case TransportButton::Equalizer:
        m_pPressed->ShowDown(true);
        break;
    case TransportButton::Skip:
        m_player.PressSkip();
        break;
    case TransportButton::Pause:
        m_player.PressPause();
        break;
    case TransportButton::Stop:
        m_player.PressStop();
        break;
    case TransportButton::Play:
        m_player.PressPlay();
        break;
    case TransportButton::Refresh:
        break;
    }
    return true;
}

void TransportPanel::Release(const QPoint& clientPos)
{
    // Cleared before the dialog can open: its event loop runs inside this call, and a Release
    // arriving meanwhile must not find the old press.
    CTransportBitmap* pressed = std::exchange(m_pPressed, nullptr);
    if (pressed && pressed == bitmap(TransportButton::Equalizer)) {
        pressed->ShowDown(false);
        // Letting go outside the bitmap cancels the press: the picture comes up and no dialog
        // opens.
        if (pressed->geometry().contains(clientPos))
            OnEqualizer();
    }
    // Called whichever bitmap was pressed, as each call just shows its button up. Play and Pause
    // have no such call: their pictures stay down until the player's state changes.
    m_player.ReleaseSkip();
    m_player.ReleaseStop();
}

QPoint TransportPanel::ButtonCentre(TransportButton button) const
{
    return bitmap(button)->geometry().center();
}

int TransportPanel::PositionSliderValue() const
{
    return m_position->value();
}

void TransportPanel::StepPitch(int delta)
{
    StepDeckSlider(m_pitch, delta);
}

void TransportPanel::StepPan(int delta)
{
    StepDeckSlider(m_pan, delta);
}

void TransportPanel::StepDeckSlider(QSlider* slider, int delta)
{
    // As a DJ moving it would: a greyed slider (no song yet) does not move.  The move
    // itself sets the deck, as the slider's own signal does for the mouse.
    if (!slider->isEnabled())
        return;
    slider->setFocus(Qt::ShortcutFocusReason);
    // The slider keeps the value in its range: pan at 195 stepped by 10 stops at 200, and another
    // step up changes nothing and sends no signal.
    slider->setValue(slider->value() + delta);
}

void TransportPanel::OnEqualizer()
{
    // The dialog works on the main player's record; its presets file lives with the
    // other data files.
    CEqDialog dialog(m_paths.dataFile(eqPresetsFileName()), m_messages, m_player.Equalizer(),
                     [this](const EqualizerRecord& record) { m_player.SetEqualizer(record); }, &m_window);
    // Release waits here until the dialog closes. A record passed to SetEqualizer is kept for
    // later songs as well as applied to the current deck when the equalizer is live.
    dialog.exec();
}

// ---------------------------------------------------------------------------------------
// What the main player shows.  Values it puts on sliders are set without notifying, as a
// slider moved by its owner does not report a user's move.

void TransportPanel::ShowStatus(const QString& text, const FaderColors& colors)
{
    m_statusFader->SetColors(colors.background, colors.text, colors.label);
    m_statusFader->SetShadow(true);
    m_statusFader->SetText(text, QString(), 0, false, QString(), QString(), true);
}

void TransportPanel::ShowElapsed(int minutes, int seconds, int hundredths)
{
    m_elapsed->ShowTime(minutes, seconds, hundredths);
}

void TransportPanel::ShowRemaining(int minutes, int seconds, int hundredths)
{
    m_remaining->ShowTime(minutes, seconds, hundredths);
}

void TransportPanel::SetPositionRange(int maxMs)
{
    // A shorter range can pull the thumb back: at 200000 with a new maximum of 180000 it moves to
    // 180000, which is no move of the DJ's.
    const QSignalBlocker quiet(m_position);
    m_position->setRange(0, maxMs);
}

void TransportPanel::SetPosition(int ms)
{
    const QSignalBlocker quiet(m_position);
    m_position->setValue(ms);
    m_position->Refresh();
}

void TransportPanel::SetPitchPosition(int position)
{
    // The player centres the pitch before the next song takes over. Unblocked, that would return
    // through OnPitchSlider and change the speed of the outgoing song while it still plays.
    const QSignalBlocker quiet(m_pitch);
    m_pitch->setValue(position);
}

void TransportPanel::ShowPitch(double value)
{
    m_pitchDisplay->SetValue(value);
}

void TransportPanel::EnableDeckSliders(bool enable)
{
    // Disabling also stops the keyboard's steps, since StepDeckSlider tests isEnabled.
    m_pitch->setEnabled(enable);
    m_position->setEnabled(enable);
    m_pan->setEnabled(enable);
}

int TransportPanel::PanPosition() const
{
    // Read by the player for each song it starts, so the DJ's pan carries over to the next deck.
    return m_pan->value();
}

void TransportPanel::ShowButton(TransportButton button, bool down)
{
    bitmap(button)->ShowDown(down);
}

void TransportPanel::ShowSong(const CSongRecord* song, const QString& path)
{
    m_overview->ShowSong(path);
    // A start position of 0 is none: the song starts at its beginning.
    const int cue = song ? song->GetStartPosition() : 0;
    // Set in both cases, so the previous song's mark does not stay: a cue of 12500 marks 12.5
    // seconds, and 0 becomes -1, no mark.
    m_position->SetCueMark(cue > 0 ? cue : -1);
}

void TransportPanel::ShowCueOf(const QString& path, int cueMs)
{
    // The overview holds the path of the song on the slider. ShowNoSong gives it an empty one,
    // which an empty path here would otherwise match.
    if (!path.isEmpty() && path == m_overview->SongPath())
        m_position->SetCueMark(cueMs > 0 ? cueMs : -1);
}

void TransportPanel::ShowNoSong()
{
    m_overview->ShowSong(QString());
    m_position->SetCueMark(-1);
}

void TransportPanel::ShowLoopMarks(int startMs, int endMs)
{
    m_position->SetLoopMarks(startMs, endMs);
}
