// The start-up sequence: each step in its place, carried out by the panel or the
// subsystem it concerns.

#include "app/MainDialog.h"

#include "app/SessionKeeping.h"
#include "app/StartupSequence.h"
#include "app/Mpris.h"
#include "app/panels/CrossfadePanel.h"
#include "app/panels/EffectsPanel.h"
#include "app/panels/HeadphonePanel.h"
#include "app/panels/LibraryToolsPanel.h"
#include "app/panels/ListsPanel.h"
#include "app/panels/LoopPanel.h"
#include "app/panels/OutputPanel.h"
#include "app/panels/TagEditorPanel.h"
#include "app/panels/TransportPanel.h"
#include "app/player/LiveOutputWiring.h"
#include "app/player/MainPlayer.h"
#include "library/AnalysisService.h"
#include "library/SongLibrary.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

const QString kCaption = QStringLiteral("Spinhall v2.83.04");

} // namespace

bool CMainDialog::OnInitDialog()
{
    // 1. The controls of the window exist since construction.
    // 2. The system menu's About entry is added each time the menu opens.
    m_pTransport->SetTickFrequencies(); // 3.
    m_pOutput->SetTickFrequencies();
    SetUpResizableLayout();             // 4.
    m_pPlayer->SetEqualizer({});        // 5. a flat equalizer
    m_pTransport->SetSliderRanges();    // 6.
    m_pHeadphonePanel->SetSliderRanges();
    // 7. The drag cursors 274 and 106 come with dragging songs between the lists.
    setWindowTitle(kCaption);           // 8.
    SetUpSplitBars();                   // 9.
    m_pSession->RestorePlacement(*this, *m_pResize, m_pLists->libraryBar(), m_pLists->playListBar());

    // 10. Pictures, icons, settings, mixer, displays, genres.
    m_pTagPanel->LoadPictures();
    m_pLoopPanel->LoadPictures();
    m_pHeadphonePanel->LoadPictures();
    m_pLists->LoadPictures();
    m_pTools->LoadPictures();
    setWindowIcon(res::icon(res::kAppIcon)); // the large and small icon, and the minimised window's
    m_pOutput->FillMixerList();
    m_pTools->FillDeviceList();
    LoadSettings(m_settingsStore, m_pTools->DeviceDescriptions(), m_services.messages, m_settings);
    m_pAnalysis->SetTempoRange(TempoRange::fromSettings(m_settings.MinBpm, m_settings.MaxBpm));
    m_pStartup->ReportUnwritableFolders();
    m_pOutput->SetUpVolumes();
    m_pTransport->ShowStartupTexts();
    m_pHeadphonePanel->ShowStartupTexts();
    m_pTagPanel->FillGenreList();

    m_pTools->CreateOutputDevices(); // 11.
    m_pLive->Launch();               // the stream connects now when it is enabled
    // 12. The list views create their own columns.
    showNormal();                    // 13.
    m_pStartup->LoadLibrary();       // 14.
    m_pTransport->ResetDisplays();   // 15.
    m_pHeadphonePanel->ResetDisplays();
    m_pLists->FillDirectoryFilter(); // 16.
    m_pLists->ApplyDirectoryFilter();
    m_pLists->RedrawPlayList();
    m_pSession->Restore();           // 17.
    m_pEffectsPanel->SetUpDuckSlider(); // 18.
    m_pEffectsPanel->SetToolTips();  // 19.
    m_pCrossfadePanel->SetToolTips();
    m_pOutput->SetToolTips();
    m_pTransport->SetToolTips();
    m_pLoopPanel->SetToolTips();
    m_pCrossfadePanel->SetUpMixLengthSlider(); // 20.
    StartMediaKeys();
    return true;
}
