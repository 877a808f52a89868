// The main player in the window: its bitmaps, sliders and displays, and the refresh
// bitmap.  The transport's logic is MainPlayer's.

#include "app/MainDialog.h"

#include "app/BitmapStatics.h"
#include "app/MainWindowPlayerView.h"
#include "app/player/MainPlayer.h"
#include "app/player/PlayListQueue.h"
#include "controls/CBitmapButton.h"
#include "controls/CPositionSlider.h"
#include "controls/CStaticFader.h"
#include "controls/DigitDisplays.h"
#include "controls/ToolTipControls.h"
#include "library/ScanPlanning.h"
#include "library/SongLibrary.h"
#include "library/SongListModel.h"
#include "library/ui/CSongListCtrl.h"
#include "library/ui/RunDriveScan.h"
#include "playlists/PlayListModel.h"
#include "playlists/RandomFill.h"

#include <QPointer>
#include <QSignalBlocker>

namespace {

TransportButton buttonOf(int index)
{
    return static_cast<TransportButton>(index);
}

} // namespace

// ---------------------------------------------------------------------------------------
// The view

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
    const QSignalBlocker quiet(m_window.positionSlider());
    m_window.positionSlider()->setRange(0, maxMs);
}

void MainWindowPlayerView::SetPosition(int ms)
{
    CPositionSlider* slider = m_window.positionSlider();
    const QSignalBlocker quiet(slider);
    slider->setValue(ms);
    slider->Refresh();
}

void MainWindowPlayerView::SetPitchPosition(int position)
{
    const QSignalBlocker quiet(m_window.pitchSlider());
    m_window.pitchSlider()->setValue(position);
}

void MainWindowPlayerView::ShowPitch(double value)
{
    m_window.pitchDisplay()->SetValue(value);
}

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

// ---------------------------------------------------------------------------------------
// The window's side

void CMainDialog::CreatePlayer()
{
    m_pRandom = std::make_unique<CRuntimeRandom>();
    m_pQueue = std::make_unique<PlayListQueue>(*m_pPlayListModel, [this] { return m_pLibraryModel->ActiveSongs(); },
                                               m_settings, *m_pRandom);
    m_pPlayerView = std::make_unique<MainWindowPlayerView>(*this);
    m_pPlayer = std::make_unique<MainPlayer>(MainPlayer::Deps { m_services.clock, m_services.messages, *m_pSoundOutput,
                                                                m_pLibrary->m_arrSongs, *m_pQueue, m_settings,
                                                                *m_pCrossfade, *m_pPlayerView });
}

void CMainDialog::ConnectTransport()
{
    connect(m_controls.pitch, &QSlider::valueChanged, this, [this](int position) { m_pPlayer->OnPitchSlider(position); });
    connect(m_controls.pan, &QSlider::valueChanged, this, [this](int position) { m_pPlayer->OnPanSlider(position); });
    // Dragging the thumb stops it following the song; letting go seeks.  A click in the
    // channel moves the thumb only.
    connect(m_controls.position, &QSlider::sliderMoved, this, [this] { m_pPlayer->OnPositionTracking(); });
    connect(m_controls.position, &QSlider::sliderReleased, this,
            [this] { m_pPlayer->OnPositionReleased(m_controls.position->value()); });
    connect(m_controls.mixLength, &QSlider::valueChanged, this, [this](int position) {
        m_controls.mixLengthDisplay->SetValue(position);
        m_pPlayer->OnMixLengthSlider(position);
    });
}

void CMainDialog::OnTransportPress(CTransportBitmap* bitmap)
{
    const int index = int(std::find(m_controls.transport.begin(), m_controls.transport.end(), bitmap)
                          - m_controls.transport.begin());
    m_pPressedBitmap = bitmap;
    switch (buttonOf(index)) {
    case TransportButton::Refresh:
    case TransportButton::Equalizer:
        bitmap->ShowDown(true);
        break;
    case TransportButton::Skip:
        m_pPlayer->PressSkip();
        break;
    case TransportButton::Pause:
        m_pPlayer->PressPause();
        break;
    case TransportButton::Stop:
        m_pPlayer->PressStop();
        break;
    case TransportButton::Play:
        m_pPlayer->PressPlay();
        break;
    }
}

void CMainDialog::OnTransportRelease(const QPoint& clientPos)
{
    CTransportBitmap* pressed = std::exchange(m_pPressedBitmap, nullptr);
    const auto index = [this](TransportButton b) { return m_controls.transport.at(size_t(b)); };
    if (pressed == index(TransportButton::Refresh)) {
        pressed->ShowDown(false);
        if (pressed->geometry().contains(clientPos) && m_pLibrary->ConfirmRefresh()) {
            m_pPlayListModel->RemoveAll();
            StartFullScan();
        }
    } else if (pressed == index(TransportButton::Equalizer)) {
        pressed->ShowDown(false);
        if (pressed->geometry().contains(clientPos))
            OnEqualizer();
    }
    m_pPlayer->ReleaseSkip();
    m_pPlayer->ReleaseStop();
}

void CMainDialog::StartFullScan()
{
    m_tagEditor.SaveTagEditor(m_pLibrary->m_arrSongs, m_services.messages);
    const DriveOptions drives { m_settings.SearchRemovableDrives, m_settings.SearchNetworkDrives,
                                m_settings.SearchCdromDrives };
    m_bHiddenForScan = true;
    RunDriveScan(*m_pLibrary, m_services.clock, planLibraryScan(m_settingsStore, drives), this,
                 [window = QPointer<CMainDialog>(this)] {
                     if (!window)
                         return;
                     window->m_tagEditor.Clear();
                     window->ShowTagEditorFields();
                     window->FillDirectoryFilter();
                     window->ApplyDirectoryFilter();
                     window->LibraryReady();
                 });
    m_bHiddenForScan = false;
}
