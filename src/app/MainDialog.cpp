#include "app/MainDialog.h"

#include "app/AboutDialog.h"
#include "app/BitmapStatics.h"
#include "app/KeyboardHook.h"
#include "app/MainControlIds.h"
#include "app/MainFaceplate.h"
#include "app/MainLayout.h"
#include "app/MainWindowPlayerView.h"
#include "app/Mpris.h"
#include "app/SessionKeeping.h"
#include "app/SongDrag.h"
#include "app/StartupSequence.h"
#include "app/panels/CrossfadePanel.h"
#include "app/panels/EffectsPanel.h"
#include "app/panels/HeadphonePanel.h"
#include "app/panels/LibraryToolsPanel.h"
#include "app/panels/ListsPanel.h"
#include "app/panels/LoopPanel.h"
#include "app/panels/OutputPanel.h"
#include "app/panels/PanelControls.h"
#include "app/panels/AnalysisPanel.h"
#include "app/panels/RecordingPanel.h"
#include "app/panels/TagEditorPanel.h"
#include "app/panels/TransportPanel.h"
#include "app/player/LiveOutputWiring.h"
#include "app/player/MainPlayer.h"
#include "app/player/PlayListQueue.h"
#include "audio/AudioSystem.h"
#include "audio/SoundDevice.h"
#include "controls/PressCapture.h"
#include "library/AnalysisService.h"
#include "library/AnalysisStore.h"
#include "library/LibraryAnalysis.h"
#include "library/SongLibrary.h"
#include "library/SongListModel.h"
#include "mixing/CrossfadeModel.h"
#include "mixing/EffectPads.h"
#include "mixing/HeadphonePlayer.h"
#include "playlists/PlayListCommands.h"
#include "playlists/PlayListModel.h"
#include "playlists/PlayedListCommands.h"
#include "playlists/PlayedListModel.h"
#include "playlists/RandomFill.h"
#include "resources/SkinFont.h"
#include "settings/HardwareMixer.h"
#include "settings/RegistrySettings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QString kAboutMenuText = QStringLiteral("&About Spinhall v2.8...");

} // namespace

CMainDialog::CMainDialog(Services& services, SettingsStore& settingsStore, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
    , m_settingsStore(settingsStore)
    , m_pAudio(std::make_unique<AudioSystem>(AudioSystem::backendFromEnvironment(), services.clock, services.messages))
    , m_pSoundOutput(std::make_unique<CSoundOutput>(*m_pAudio))
    , m_pLibrary(std::make_unique<SongLibrary>(services.clock, services.messages, services.paths))
    , m_pLibraryModel(std::make_unique<SongListModel>(m_pLibrary->m_arrSongs, m_tagEditor, services.messages))
    , m_pAnalysis(std::make_unique<AnalysisService>(AnalysisService::Deps {
          services.clock, services.messages, services.paths.dataFile(analysisDatabaseFileName()) }))
    , m_pLibraryAnalysis(std::make_unique<LibraryAnalysis>(m_pLibrary->m_arrSongs, *m_pAnalysis))
    , m_pPlayListModel(std::make_unique<PlayListModel>())
    , m_pPlayListCommands(std::make_unique<PlayListCommands>(*m_pPlayListModel, m_pLibrary->m_arrSongs,
                                                             services.messages, services.fileDialogs))
    , m_pCrossfade(std::make_unique<CrossfadeModel>(settingsStore))
    , m_pMixerSystem(makeAlsaMixerSystem())
    , m_pMixer(std::make_unique<HardwareMixer>(*m_pMixerSystem, services.messages))
{
    setObjectName(QStringLiteral("102"));
    // The design size: the resizable layout measures every change from it.
    resize(mainlayout::kDesignSize);
    // A large drop must not hold up the window and the deck timers.
    m_pPlayListModel->MeasureLengthsInBackground(services.clock);
    CSongArray& songs = m_pLibrary->m_arrSongs;
    m_pPlayedModel = std::make_unique<PlayedListModel>();
    m_pPlayedCommands = std::make_unique<PlayedListCommands>(*m_pPlayedModel, *m_pPlayListModel, songs,
                                                             services.messages, services.fileDialogs);
    m_pSession = std::make_unique<SessionKeeping>(SessionKeeping::Deps {
        services, settingsStore, *m_pPlayedModel, *m_pPlayListModel, *m_pPlayListCommands, songs });

    // The players, before the panels that show them: their views are attached below.
    m_pRandom = std::make_unique<CRuntimeRandom>();
    m_pQueue = std::make_unique<PlayListQueue>(*m_pPlayListModel, [this] { return m_pLibraryModel->ActiveSongs(); },
                                               m_settings, *m_pRandom);
    m_pPlayerView = std::make_unique<MainWindowPlayerView>();
    // The recording's CUE sheet and the stream's title follow the songs the player starts.
    m_pLive = std::make_unique<LiveOutputWiring>(LiveOutputWiring::Deps {
        services.clock, services.messages, *m_pSoundOutput, m_settings, *m_pPlayerView });
    m_pPlayer = std::make_unique<MainPlayer>(MainPlayer::Deps { services.clock, services.messages, *m_pSoundOutput,
                                                                songs, *m_pQueue, m_settings, *m_pCrossfade,
                                                                m_pLive->PlayerView() });
    // The automatic mix skips silence and levels loudness by what is known of a song
    // when it is taken off the play list.
    m_pPlayer->SetAnalysisLookup([this](const QString& path) { return m_pAnalysis->Find(path); });
    m_pHeadphoneView = std::make_unique<MainWindowHeadphoneView>();
    m_pHeadphone = std::make_unique<HeadphonePlayer>(HeadphonePlayer::Deps {
        services.clock, services.messages, *m_pSoundOutput, songs, *m_pHeadphoneView });
    m_pEffects = std::make_unique<EffectPads>(
        EffectPads::Deps { services.clock, services.messages, *m_pSoundOutput, m_settings, *m_pPlayer });
    m_pStartup = std::make_unique<StartupSequence>(StartupSequence::Deps {
        *this, services, settingsStore, m_settings, *m_pLibrary, m_tagEditor, *m_pPlayListCommands });

    // A main window, not a dialog: the title bar minimises and maximises it.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setFont(skin::uiFont());
    setStyleSheet(mainWindowStyleSheet());
    CreatePanels();
    ConnectPanels();
}

CMainDialog::~CMainDialog()
{
    DestroyWindow();
    // The controls show the models below; they go first.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void CMainDialog::CreatePanels()
{
    // In this order the controls are made, and so stacked and reached by Tab.
    m_logo = placed(new CLogoStatic(this), ctl::Logo);
    m_logo->installEventFilter(this);
    Services& s = m_services;
    m_pTransport = std::make_unique<TransportPanel>(
        TransportPanel::Deps { *this, s.clock, s.messages, s.paths, *m_pPlayer, *m_pAnalysis });
    m_pCrossfadePanel =
        std::make_unique<CrossfadePanel>(CrossfadePanel::Deps { *this, *m_pCrossfade, *m_pPlayer, m_settings });
    m_pOutput = std::make_unique<OutputPanel>(OutputPanel::Deps { *this, *m_pMixer });
    m_pTools = std::make_unique<LibraryToolsPanel>(LibraryToolsPanel::Deps {
        *this, s.messages, s.fileDialogs, m_settingsStore, m_settings, *m_pAudio, *m_pSoundOutput, *m_pLibrary,
        *m_pPlayListModel, *m_pPlayer, [this] { m_pLive->OptionsChanged(); } });
    m_pLists = std::make_unique<ListsPanel>(ListsPanel::Deps {
        *this, s.clock, s.messages, *m_pLibrary, *m_pLibraryModel, *m_pPlayListModel, *m_pPlayListCommands,
        *m_pPlayedModel, *m_pPlayedCommands, *m_pAnalysis, *m_pLibraryAnalysis });
    m_pTagPanel = std::make_unique<TagEditorPanel>(
        TagEditorPanel::Deps { *this, s.messages, m_tagEditor, m_pLibrary->m_arrSongs, *m_pLibraryModel });
    m_pHeadphonePanel = std::make_unique<HeadphonePanel>(
        HeadphonePanel::Deps { *this, s.clock, s.messages, m_settings, *m_pHeadphone, *m_pAnalysis });
    m_pEffectsPanel = std::make_unique<EffectsPanel>(EffectsPanel::Deps { *this, m_settings, *m_pEffects });
    m_pLoopPanel = std::make_unique<LoopPanel>(LoopPanel::Deps {
        *this, s.clock, *m_pPlayer, [this] { return m_pTransport->PositionSliderValue(); } });
    m_pAnalysisPanel = placed(new AnalysisPanel({ *m_pAnalysis }, this), ctl::AnalysisPanel);
    m_pRecordingPanel = placed(new RecordingPanel({ m_pLive->Live() }, this), ctl::RecordPanel);

    m_pDrag = std::make_unique<SongDrag>(SongDrag::Deps {
        *this, s.messages, m_pLists->playListView(), m_pLists->libraryView(), m_pLists->playedView(),
        *m_pPlayListModel, *m_pLibraryModel, *m_pPlayedCommands, *m_pHeadphone });
    // No press grabs the mouse: Qt gives the release to this window wherever the mouse is
    // by then.  A press that opens a box (Play on a missing song, no sound card) ends
    // there: the window is blocked, its release never comes, and the bitmaps go back up
    // as after a release outside them.
    m_pPress = new PressCapture(*this, [this] {
        if (!m_mover.End())
            ReleasePress(QPoint(-1, -1));
    });
    m_pKeyboard = std::make_unique<KeyboardHook>(*this, [this](Shortcut shortcut) { OnShortcut(shortcut); });
}

void CMainDialog::ConnectPanels()
{
    // What the players show and ask of the window.
    m_pPlayerView->Attach(MainWindowPlayerView::Parts {
        *m_pTransport, [this] { return m_pLibraryModel->GetCount() > 0; },
        [this](const CSongRecord* song, const QString& path) {
            m_pPlayedCommands->LogStarted(song, path, QDateTime::currentDateTime());
        },
        [this] { m_pTools->OpenConfigurationLater(); } });
    m_pHeadphoneView->Attach(*m_pHeadphonePanel);
    connect(m_pHeadphonePanel.get(), &HeadphonePanel::configurationRequested, m_pTools.get(),
            &LibraryToolsPanel::OpenConfigurationLater);

    // The library's selection loads the headphone player, unless it plays.
    HeadphoneHooks hooks;
    hooks.isPlaying = [this] { return m_pHeadphone->IsOn(); };
    hooks.load = [this](const QString& text, std::int32_t songId) { m_pHeadphone->LoadSong(text, songId); };
    m_pLibraryModel->SetHeadphoneHooks(std::move(hooks));
    // The BPM counter's count goes to the tag editor; a library song dropped on a pad
    // becomes its effect.
    connect(m_pHeadphonePanel.get(), &HeadphonePanel::bpmCounted, m_pTagPanel.get(), &TagEditorPanel::SetBpm);
    // A cue point set in the headphones shows on the main slider too when that song plays.
    connect(m_pHeadphonePanel.get(), &HeadphonePanel::cueShown, this,
            [this](const QString& path, int cueMs) { m_pTransport->ShowCueOf(path, cueMs); });
    connect(m_pDrag.get(), &SongDrag::droppedOnPad, m_pEffectsPanel.get(), &EffectsPanel::AssignEffect);

    // A refresh empties the play list and scans; a new library refills the lists.
    connect(m_pTools.get(), &LibraryToolsPanel::fullScanRequested, m_pStartup.get(), &StartupSequence::StartFullScan);
    connect(m_pStartup.get(), &StartupSequence::scanFinished, this, [this] {
        m_pTagPanel->ShowFields();
        m_pLists->FillDirectoryFilter();
        m_pLists->ApplyDirectoryFilter();
    });
    // The known tempos onto the songs, and every song to the analysis.
    connect(m_pStartup.get(), &StartupSequence::libraryReady, m_pLibraryAnalysis.get(),
            &LibraryAnalysis::LibraryReplaced);
    connect(m_pTools.get(), &LibraryToolsPanel::saveRequested, this, &CMainDialog::SaveState);
    // The loop's marks on the main player's position slider.
    connect(m_pLoopPanel.get(), &LoopPanel::marksChanged, m_pTransport.get(), &TransportPanel::ShowLoopMarks);
}

void CMainDialog::SetPrinterChooser(std::function<bool(QPrinter& printer)> chooser)
{
    m_pLists->SetPrinterChooser(std::move(chooser));
}

void CMainDialog::OpenFiles(const QStringList& paths)
{
    m_pStartup->OpenFiles(paths);
}

void CMainDialog::OnSysCommand(int command)
{
    if (command >= kSysCommandAbout && command <= kSysCommandAbout + 15)
        showAboutDialog();
}

void CMainDialog::showAboutDialog()
{
    CAboutDialog about(this);
    about.exec();
}

void CMainDialog::SaveState()
{
    // A folder that cannot be written was reported at start: nothing is tried there, and
    // no box comes at the close (a logout) for what the user already knows.  The other
    // folder still keeps its files.
    if (m_services.paths.dataWritable()) {
        m_pSession->SaveLists(); // 1.
        // 2. The song database, once there is one: a first scan still running has nothing
        // to save yet.
        if (m_pLibrary->IsComplete())
            m_pLibrary->SaveDatabase();
    }
    // 3. The close-time settings.
    if (m_services.paths.settingsWritable()) {
        SaveSettingsAtClose(m_settingsStore, m_settings);
        m_pSession->SavePlacement(*this, m_pLists->libraryBar(), m_pLists->playListBar());
        m_settingsStore.sync();
    }
}

void CMainDialog::OnClose()
{
    if (std::exchange(m_bClosed, true))
        return;
    SaveState();
}

void CMainDialog::Quit()
{
    OnClose();
    // Every event loop ends now and any later one returns at once: the window's modal
    // loop, and a box or dialog waiting for an answer (which then gets its safe answer).
    QCoreApplication::exit(0);
}

void CMainDialog::DestroyWindow()
{
    if (std::exchange(m_bDestroyed, true))
        return;
    // 4. stop and join the channel workers, 5. their locks, 6. the device identifiers,
    // 7. buffers, decoders, scratch areas and devices per channel, 8. mixer, layout and
    // records.  Workers go first; no buffer outlives its device, no device its card.
    m_pMpris.reset();
    m_pEffects.reset(); // before the player, whose deck it lowers
    m_pHeadphone.reset();
    m_pPlayer.reset(); // before the plug-in libraries its decks run (LibraryToolsPanel)
    // The recording is finished and the stream closed while the main card is still
    // there; the panel that shows them goes first.
    delete std::exchange(m_pRecordingPanel, nullptr);
    m_pLive.reset();
    m_pTools->ClearDeviceList();
    m_pSoundOutput.reset();
    m_pMixer->CloseMixer();
}

// ---------------------------------------------------------------------------------------
// The window's own events

void CMainDialog::closeEvent(QCloseEvent* event)
{
    OnClose();
    event->accept();
    QDialog::closeEvent(event);
    done(QDialog::Accepted);
}

void CMainDialog::setVisible(bool visible)
{
    // A dialog that hides leaves its modal loop, which would end the program when the
    // start-up scan hides the main window.  That hide only takes the window off the
    // screen; the scan shows it again.
    if (!visible && m_pStartup && m_pStartup->HidesWindowForScan()) {
        QWidget::setVisible(false);
        return;
    }
    QDialog::setVisible(visible);
}

void CMainDialog::reject()
{
    // Escape belongs to the keyboard shortcuts, not to closing the program.
}

void CMainDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintMainFaceplate(p, *this);
}

void CMainDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    update(); // the panels behind the controls follow them
}

void CMainDialog::mousePressEvent(QMouseEvent* event)
{
    // A transport or refresh bitmap, the headphone song display (a song drag), the drag
    // strip along the top (the window follows the mouse).
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        if (m_pTransport->Press(at) || m_pTools->Press(at)) {
            m_pPress->Begin();
            return;
        }
        if (m_pHeadphonePanel->SongDisplayContains(at) && m_pDrag->StartHeadphoneDrag())
            return;
        if (event->position().y() < kDragStripHeight) {
            m_mover.Start(event->globalPosition().toPoint());
            m_pPress->Begin();
            return;
        }
    }
    QDialog::mousePressEvent(event);
}

void CMainDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pDrag->Follow(event->position().toPoint()))
        return;
    if (m_mover.Follow(event->globalPosition().toPoint(), event->buttons())) {
        // The window manager took the move: the release goes to it, not here.
        if (!m_mover.IsActive())
            m_pPress->End();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CMainDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pDrag->Finish(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton && m_pPress->IsHeld()) {
        m_pPress->End();
        if (!m_mover.End())
            ReleasePress(event->position().toPoint());
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

void CMainDialog::ReleasePress(const QPoint& clientPos)
{
    m_pTools->Release(clientPos);
    m_pTransport->Release(clientPos);
}

bool CMainDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_logo && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        showAboutDialog();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CMainDialog::contextMenuEvent(QContextMenuEvent* event)
{
    // The drag strip stands in for the title bar: its menu is the window's system menu.
    if (event->pos().y() < kDragStripHeight)
        showSystemMenu(event->globalPos());
}

void CMainDialog::showSystemMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("systemMenu"));
    menu.addAction(tr("Mi&nimize"), this, &QWidget::showMinimized);
    menu.addAction(tr("&Close"), this, &QWidget::close);
    menu.addSeparator();
    if (!kAboutMenuText.isEmpty())
        menu.addAction(kAboutMenuText, this, [this] { OnSysCommand(kSysCommandAbout); });
    menu.exec(globalPos);
}
