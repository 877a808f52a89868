// The main window as the main player's view.

#include "app/MainWindowPlayerView.h"

#include "app/BitmapStatics.h"
#include "app/MainDialog.h"
#include "controls/CPositionSlider.h"
#include "controls/CStaticFader.h"
#include "controls/DigitDisplays.h"
#include "controls/FaderColors.h"
#include "controls/ToolTipControls.h"
#include "library/SongListModel.h"

#include <QSignalBlocker>

// Colours and shadow are set before the text, so a new message is never handed over while the
// fader still has the previous message's colours.
void MainWindowPlayerView::ShowStatus(const QString& text, const FaderColors& colors)
{
    CStaticFader* fader = m_window.statusFader();
    fader->SetColors(colors.background, colors.text, colors.label);
    fader->SetShadow(true);
    fader->SetText(text, QString(), 0, false, QString(), QString(), true);
}

void MainWindowPlayerView::ShowElapsed(int minutes, int seconds, int hundredths)
{
    m_window.elapsedDisplay()->ShowTime(minutes, seconds, hundredths);
}

void MainWindowPlayerView::ShowRemaining(int minutes, int seconds, int hundredths)
{
    m_window.remainingDisplay()->ShowTime(minutes, seconds, hundredths);
}

void MainWindowPlayerView::SetPositionRange(int maxMs)
{
    // Qt clamps a slider's value to a new range: at 200000 with a new maximum of 180000 it moves
    // to 180000. Blocked signals keep that move from reaching listeners as if the user had made
    // it.
    const QSignalBlocker quiet(m_window.positionSlider());
    m_window.positionSlider()->setRange(0, maxMs);
}

void MainWindowPlayerView::SetPosition(int ms)
{
    CPositionSlider* slider = m_window.positionSlider();
    // The block lasts until the method returns, so it also covers Refresh(). Without it each
    // update from the player would come back as a slider change.
    const QSignalBlocker quiet(slider);
    slider->setValue(ms);
    slider->Refresh();
}

void MainWindowPlayerView::SetPitchPosition(int position)
{
    // Here too the player sets the value, so no change is signalled.
    const QSignalBlocker quiet(m_window.pitchSlider());
    m_window.pitchSlider()->setValue(position);
}

void MainWindowPlayerView::ShowPitch(double value)
{
    m_window.pitchDisplay()->SetValue(value);
}

// Pitch, position and pan are switched together. A disabled slider still follows SetPosition and
// SetPitchPosition, since disabling stops only the user's input.
void MainWindowPlayerView::EnableDeckSliders(bool enable)
{
    m_window.pitchSlider()->setEnabled(enable);
    m_window.positionSlider()->setEnabled(enable);
    m_window.panSlider()->setEnabled(enable);
}

int MainWindowPlayerView::PanPosition() const
{
    return m_window.panSlider()->value();
}

void MainWindowPlayerView::ShowButton(TransportButton button, bool down)
{
    // The enum's number serves as the index, so the order of TransportButton must agree with
    // transportBitmap().
    m_window.transportBitmap(static_cast<int>(button))->ShowDown(down);
}

bool MainWindowPlayerView::LibraryHasRows() const
{
    return m_window.libraryModel().GetCount() > 0;
}

void MainWindowPlayerView::SongStarted(const CSongRecord* song, const QString& path)
{
    m_window.LogPlayed(song, path);
}

void MainWindowPlayerView::OpenConfiguration()
{
    m_window.OpenConfigurationLater();
}
