#include "app/MainDialog.h"

#include "app/AboutDialog.h"
#include "app/BitmapStatics.h"
#include "app/MainFaceplate.h"
#include "app/MainLayout.h"
#include "app/MainWindowHeadphoneView.h"
#include "app/MainWindowPlayerView.h"
#include "app/Mpris.h"
#include "app/player/MainPlayer.h"
#include "app/player/PlayListQueue.h"
#include "audio/AudioSystem.h"
#include "audio/SoundDevice.h"
#include "effects/LadspaHost.h"
#include "library/AnalysisService.h"
#include "library/AnalysisStore.h"
#include "library/LibraryAnalysis.h"
#include "library/SongLibrary.h"
#include "library/SongListModel.h"
#include "mixing/CrossfadeModel.h"
#include "mixing/EffectPads.h"
#include "mixing/HeadphonePlayer.h"
#include "mixing/LoopControl.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/Messages.h"
#include "playlists/CurrentPlayList.h"
#include "playlists/PlayListCommands.h"
#include "playlists/PlayListModel.h"
#include "playlists/PlayedHistory.h"
#include "playlists/PlayedListCommands.h"
#include "playlists/PlayedListModel.h"
#include "playlists/RandomFill.h"
#include "playlists/ui/CMyListCtrl2.h"
#include "resources/SkinFont.h"
#include "settings/HardwareMixer.h"
#include "settings/RegistrySettings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QString kCaption = QStringLiteral("Spinhall v2.83.04");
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
    CreatePlayedList();
    CreatePlayer();
    CreateHeadphone();
    CreateEffects();
    buildShell();
}

CMainDialog::~CMainDialog()
{
    DestroyWindow();
    // The controls show the models below; they go first.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void CMainDialog::buildShell()
{
    createMainControls(m_controls, *this,
                       { m_services.clock, *m_pCrossfade, *m_pLibraryModel, *m_pPlayListModel, *m_pPlayListCommands,
                         *m_pPlayedModel, *m_pPlayedCommands });

    m_deviceList = new QComboBox(this);
    m_deviceList->setObjectName(QStringLiteral("1133"));
    m_deviceList->hide();

    // A main window, not a dialog: the title bar minimises and maximises it.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setFont(skin::uiFont());
    setStyleSheet(mainWindowStyleSheet());
    m_controls.logo->installEventFilter(this);
    connect(this, &CMainDialog::aboutRequested, this, &CMainDialog::showAboutDialog);
    ConnectLists();
    ConnectAnalysis();
    SetUpPress();
    ConnectTransport();
    ConnectHeadphone();
    ConnectEffects();
    ConnectDragDrop();
    ConnectPlugins();
    ConnectPlayedList();
    ConnectFind();
    ConnectSessionKeeping();
    BindTagEditor();
    ConnectSetup();
    ConnectMixer();
    ConnectLoops();
    InstallKeyboardHook();
}

bool CMainDialog::OnInitDialog()
{
    // 1. The controls of the window exist since construction.
    // 2. The system menu's About entry is added each time the menu opens.
    SetTickFrequencies();        // 3.
    SetUpResizableLayout();      // 4.
    m_pPlayer->SetEqualizer({}); // 5. a flat equalizer
    SetDeckSliderRanges();       // 6.
    // 7. The drag cursors 274 and 106 come with dragging songs between the lists.
    setWindowTitle(kCaption);    // 8.
    SetUpSplitBars();            // 9.
    RestoreWindowPlacement();    // as the last run left it

    // 10. Pictures, icons, settings, mixer, displays, genres.
    LoadControlPictures();
    FillMixerList();
    fillDeviceList();
    LoadSettings(m_settingsStore, deviceDescriptions(), m_services.messages, m_settings);
    m_pAnalysis->SetTempoRange(TempoRange::fromSettings(m_settings.MinBpm, m_settings.MaxBpm));
    ReportUnwritableFolders();
    SetUpVolumes();
    ShowStartupTexts();
    FillGenreList();

    createOutputDevices();       // 11.
    // 12. The list views create their own columns.
    showNormal();                // 13.
    LoadLibrary();               // 14.
    ResetDeckDisplays();         // 15.
    FillDirectoryFilter();       // 16.
    ApplyDirectoryFilter();
    m_controls.playList->viewport()->update();
    m_pPlayedHistory->LoadPlayedList(); // 17.
    m_pCurrentPlayList->Restore();
    SetUpDuckSlider();           // 18.
    SetToolTips();               // 19.
    SetUpMixLengthSlider();      // 20.
    StartMediaKeys();
    return true;
}

void CMainDialog::fillDeviceList()
{
    // Enumeration order, never sorted: an index means the same card here and in the
    // configuration dialog.  The item data is the card's identifier.
    m_deviceList->clear();
    for (const SoundDeviceEntry& entry : m_pAudio->devices())
        m_deviceList->addItem(entry.description, entry.id);
}

QStringList CMainDialog::deviceDescriptions() const
{
    QStringList descriptions;
    for (int i = 0; i < m_deviceList->count(); ++i)
        descriptions << m_deviceList->itemText(i);
    return descriptions;
}

CTransportBitmap* CMainDialog::transportBitmapAt(const QPoint& clientPos) const
{
    for (CTransportBitmap* bitmap : m_controls.transport)
        if (bitmap->geometry().contains(clientPos))
            return bitmap;
    return nullptr;
}

void CMainDialog::OnSysCommand(int command)
{
    if (command >= kSysCommandAbout && command <= kSysCommandAbout + 15)
        emit aboutRequested();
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
        m_pPlayedHistory->SavePlayedList(); // 1.
        m_pCurrentPlayList->SaveNow();
        // 2. The song database, once there is one: a first scan still running has nothing
        // to save yet.
        if (m_pLibrary->IsComplete())
            m_pLibrary->SaveDatabase();
    }
    // 3. The close-time settings.
    if (m_services.paths.settingsWritable()) {
        SaveSettingsAtClose(m_settingsStore, m_settings);
        SaveWindowPlacement();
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
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    // 4. stop and join the channel workers, 5. their locks, 6. the device identifiers,
    // 7. buffers, decoders, scratch areas and devices per channel, 8. mixer, layout and
    // records.  Workers go first; no buffer outlives its device, no device its card.
    m_pMpris.reset();
    m_pEffects.reset(); // before the player, whose deck it lowers
    m_pHeadphone.reset();
    m_pPlayer.reset();
    m_deviceList->clear();
    m_pSoundOutput.reset();
    m_pMixer->CloseMixer();
}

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
    if (!visible && m_bHiddenForScan) {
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
    paintMainFaceplate(p, *this, m_controls);
}

void CMainDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    update(); // the panels behind the controls follow them
}

bool CMainDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (PreTranslateMessage(watched, event))
        return true;
    if (watched == m_controls.logo && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit aboutRequested();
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
