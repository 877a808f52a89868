#include "app/panels/LibraryToolsPanel.h"

#include "app/BitmapStatics.h"
#include "app/MainControlIds.h"
#include "app/panels/PanelControls.h"
#include "app/player/MainPlayer.h"
#include "audio/AudioSystem.h"
#include "audio/SoundDevice.h"
#include "controls/CBitmapButton.h"
#include "controls/PressCapture.h"
#include "effects/DspModuleChooser.h"
#include "effects/LadspaHost.h"
#include "effects/ui/CDspDialog.h"
#include "library/SongLibrary.h"
#include "library/ui/CFindDialog.h"
#include "platform/Messages.h"
#include "playlists/PlayListModel.h"
#include "resources/ResourceIds.h"
#include "settings/DeviceAssignment.h"
#include "settings/ui/CConfigDialog.h"

#include <QComboBox>

namespace {

// The rate a module starts at when no song is playing; a deck's song of another rate
// makes the deck's own instances anew.
constexpr int kIdleRate = 44100;

} // namespace

LibraryToolsPanel::LibraryToolsPanel(const Deps& d)
    : m_window(d.window)
    , m_messages(d.messages)
    , m_fileDialogs(d.fileDialogs)
    , m_settingsStore(d.settingsStore)
    , m_settings(d.settings)
    , m_audio(d.audio)
    , m_output(d.output)
    , m_library(d.library)
    , m_playList(d.playList)
    , m_player(d.player)
    , m_outputOptionsChanged(d.outputOptionsChanged)
{
    QWidget& w = d.window;
    m_refresh = placed(new CTransportBitmap(res::kRefreshUp, res::kRefreshDown, &w), ctl::Refresh);
    m_find = pictureButton(w, ctl::Find, QStringLiteral("Find"));
    m_configure = pictureButton(w, ctl::Configure, QStringLiteral("Configure"));
    m_dspEffect = pictureButton(w, ctl::DspEffect, QStringLiteral("DSP_EFFECT"));
    m_dspEffect->hide(); // reached with F3 only
    m_deviceList = new QComboBox(&w);
    m_deviceList->setObjectName(QString::number(ctl::DeviceList));
    m_deviceList->hide();

    connect(m_find, &QAbstractButton::clicked, this, &LibraryToolsPanel::OnFind);
    connect(m_configure, &QAbstractButton::clicked, this, &LibraryToolsPanel::OnConfigure);
    connect(m_dspEffect, &QAbstractButton::clicked, this, &LibraryToolsPanel::OnDspEffect);
}

LibraryToolsPanel::~LibraryToolsPanel() = default;

void LibraryToolsPanel::LoadPictures()
{
    for (CBitmapButton* button : { m_find, m_configure, m_dspEffect })
        button->AutoLoad(button->text());
}

// ---------------------------------------------------------------------------------------
// Find

void LibraryToolsPanel::ClickFind()
{
    m_find->click();
}

void LibraryToolsPanel::OnFind()
{
    CFindDialog find(m_library.m_arrSongs, [this](const CSongRecord& result) {
        m_playList.InsertSong(m_playList.GetCount(), result);
    }, &m_window);
    find.exec();
}

// ---------------------------------------------------------------------------------------
// Refresh

bool LibraryToolsPanel::Press(const QPoint& clientPos)
{
    if (!m_refresh->geometry().contains(clientPos))
        return false;
    m_bRefreshPressed = true;
    m_refresh->ShowDown(true);
    return true;
}

void LibraryToolsPanel::Release(const QPoint& clientPos)
{
    if (!std::exchange(m_bRefreshPressed, false))
        return;
    m_refresh->ShowDown(false);
    if (m_refresh->geometry().contains(clientPos) && m_library.ConfirmRefresh()) {
        m_playList.RemoveAll();
        emit fullScanRequested();
    }
}

// ---------------------------------------------------------------------------------------
// Setup: the configuration dialog and the output devices

void LibraryToolsPanel::FillDeviceList()
{
    // The item data is the card's identifier.
    m_deviceList->clear();
    for (const SoundDeviceEntry& entry : m_audio.devices())
        m_deviceList->addItem(entry.description, entry.id);
}

QStringList LibraryToolsPanel::DeviceDescriptions() const
{
    QStringList descriptions;
    for (int i = 0; i < m_deviceList->count(); ++i)
        descriptions << m_deviceList->itemText(i);
    return descriptions;
}

void LibraryToolsPanel::ClearDeviceList()
{
    m_deviceList->clear();
}

QString LibraryToolsPanel::DeviceIdAt(std::uint32_t index) const
{
    return index < std::uint32_t(m_deviceList->count()) ? m_deviceList->itemData(int(index)).toString() : QString();
}

void LibraryToolsPanel::CreateOutputDevices()
{
    // The main devices and the sample device on the main card, the headphone device on
    // the headphone card.  Whatever fails is said once, in one box.
    const QStringList descriptions = DeviceDescriptions();
    const DeviceIndexes use = StartupDevices(m_settings, descriptions);
    m_output.SetReportEachFailure(false);
    m_output.CreateAll(DeviceIdAt(use.main), DeviceIdAt(use.headphone));
    // With no device at all, loading the settings has already said there is no card.
    if (!descriptions.isEmpty())
        ReportDeviceFailures();
}

void LibraryToolsPanel::ReportDeviceFailures()
{
    const QString text = m_output.FailureMessage();
    if (!text.isEmpty())
        m_messages.show(Message { text, QStringLiteral("Error"), MsgIcon::Warning });
}

void LibraryToolsPanel::ClickConfigure()
{
    m_configure->click();
}

void LibraryToolsPanel::OnConfigure()
{
    // No dialog opens while a grab is held: its clicks would go to the grabbing window.
    releaseInputGrabs();
    // The dialog enumerates the devices anew (a card plugged in since start-up shows up);
    // its OK re-creates the devices on the identifiers of this same enumeration.
    const QList<SoundDeviceEntry> entries = m_audio.devices();
    QStringList descriptions;
    for (const SoundDeviceEntry& entry : entries)
        descriptions << entry.description;
    const auto recreate = [this, entries](int mainIndex, int headphoneIndex) {
        m_output.RecreateMain(entries.value(mainIndex).id);
        m_output.RecreateHeadphone(entries.value(headphoneIndex).id);
        ReportDeviceFailures();
    };
    CConfigDialog dialog(
        { m_settingsStore, m_settings, m_messages, m_fileDialogs, descriptions, recreate, m_outputOptionsChanged },
        &m_window);
    if (dialog.exec() == QDialog::Accepted)
        m_player.ApplyKeyLock(); // heard at once, unlike the devices
}

void LibraryToolsPanel::OpenConfigurationLater()
{
    QMetaObject::invokeMethod(this, &LibraryToolsPanel::OnConfigure, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------
// The plug-in dialog

void LibraryToolsPanel::OnDspEffectKey()
{
    m_messages.inform(
        QStringLiteral("You have found the Preliminary Winamp DSP Plugin Dialog. \nUSE AT YOUR OWN RISK!"));
    OnDspEffect();
}

void LibraryToolsPanel::OnDspEffect()
{
    if (!m_pPluginHost)
        m_pPluginHost = std::make_unique<LadspaHost>();
    DspModuleChooser::Hooks hooks;
    hooks.activeModule = [this] { return m_player.DspModule(); };
    // Close makes the module active and puts it on the current deck while the player runs.
    hooks.setActiveModule = [this](DspFilter* module) { m_player.SetDspFilter(module); };
    hooks.songRate = [this] {
        const CPlayerChannel& deck = m_player.CurrentChannel();
        return deck.IsLoaded() ? int(deck.SongRate()) : kIdleRate;
    };
    hooks.beforePluginsRun = [this] { emit saveRequested(); };
    DspModuleChooser chooser(*m_pPluginHost, m_messages, std::move(hooks));
    CDspDialog dialog(chooser, &m_window);
    dialog.exec();
}
