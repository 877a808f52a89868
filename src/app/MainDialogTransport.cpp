// The main player in the window: its transport bitmaps, the deck sliders, the mix length
// and duck sliders.  The transport's logic is MainPlayer's.

#include "app/MainDialog.h"

#include "app/BitmapStatics.h"
#include "app/MainWindowPlayerView.h"
#include "app/player/MainPlayer.h"
#include "app/player/PlayListQueue.h"
#include "controls/CBitmapButton.h"
#include "controls/CPositionSlider.h"
#include "controls/DigitDisplays.h"
#include "controls/ToolTipControls.h"
#include "library/SongLibrary.h"
#include "library/SongListModel.h"
#include "playlists/PlayListModel.h"
#include "playlists/RandomFill.h"

namespace {

// The cast relies on m_controls.transport holding its bitmaps in the order of TransportButton's
// values. OnTransportRelease makes the same assumption the other way round, so a reordered enum or
// array would swap what the buttons do.
TransportButton buttonOf(int index)
{
    return static_cast<TransportButton>(index);
}

} // namespace

// The order matters: the queue is handed *m_pRandom, and the player *m_pQueue and *m_pPlayerView,
// so those must exist first. The play list model, sound output, library and crossfade are
// dereferenced here too and have to be created before this call. The library model is looked up
// through the lambda only when the queue asks for songs.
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
    // valueChanged also fires when code moves the slider, not just the user, so setting a new
    // pitch position from code reaches the player as well.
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

// Refresh and Equalizer only look pressed here and act on release; Skip, Pause, Stop and Play
// reach the player at once.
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
    // The pointer is cleared as it is read, so a further release without a new press matches
    // neither button below.
    CTransportBitmap* pressed = std::exchange(m_pPressedBitmap, nullptr);
    const auto index = [this](TransportButton b) { return m_controls.transport.at(size_t(b)); };
    if (pressed == index(TransportButton::Refresh)) {
        pressed->ShowDown(false);
        // Letting go outside the bitmap cancels the press: the test comes first, so no
        // confirmation is asked for then.
        if (pressed->geometry().contains(clientPos) && m_pLibrary->ConfirmRefresh()) {
            m_pPlayListModel->RemoveAll();
            StartFullScan();
        }
    } else if (pressed == index(TransportButton::Equalizer)) {
        pressed->ShowDown(false);
        if (pressed->geometry().contains(clientPos))
            OnEqualizer();
    }
    // Both run on any release, whatever was pressed, so the player must accept them without a
    // preceding Skip or Stop press.
    m_pPlayer->ReleaseSkip();
    m_pPlayer->ReleaseStop();
}
