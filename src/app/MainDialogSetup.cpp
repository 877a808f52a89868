// The configuration dialog and the output devices: which sound card each player uses at
// start-up and after the dialog's OK.

#include "app/MainDialog.h"

#include "audio/AudioSystem.h"
#include "audio/SoundDevice.h"
#include "controls/CBitmapButton.h"
#include "controls/PressCapture.h"
#include "platform/Messages.h"
#include "settings/DeviceAssignment.h"
#include "settings/ui/CConfigDialog.h"

#include <QComboBox>

void CMainDialog::ConnectSetup()
{
    connect(m_controls.configure, &QAbstractButton::clicked, this, &CMainDialog::OnConfigure);
}

QString CMainDialog::deviceIdAt(std::uint32_t index) const
{
    return index < std::uint32_t(m_deviceList->count()) ? m_deviceList->itemData(int(index)).toString() : QString();
}

void CMainDialog::createOutputDevices()
{
    // The main devices and the sample device on the main card, the headphone device on
    // the headphone card.  Whatever fails is said once, in one box.
    const QStringList descriptions = deviceDescriptions();
    const DeviceIndexes use = StartupDevices(m_settings, descriptions);
    m_pSoundOutput->SetReportEachFailure(false);
    m_pSoundOutput->CreateAll(deviceIdAt(use.main), deviceIdAt(use.headphone));
    // With no device at all, loading the settings has already said there is no card.
    if (!descriptions.isEmpty())
        ReportDeviceFailures();
}

void CMainDialog::ReportDeviceFailures()
{
    const QString text = m_pSoundOutput->FailureMessage();
    if (!text.isEmpty())
        m_services.messages.show(Message { text, QStringLiteral("Error"), MsgIcon::Warning });
}

void CMainDialog::OnConfigure()
{
    // No dialog opens while a grab is held: its clicks would go to the grabbing window.
    releaseInputGrabs();
    // The dialog enumerates the devices anew (a card plugged in since start-up shows up);
    // its OK re-creates the devices on the identifiers of this same enumeration.
    const QList<SoundDeviceEntry> entries = m_pAudio->devices();
    QStringList descriptions;
    for (const SoundDeviceEntry& entry : entries)
        descriptions << entry.description;
    const auto recreate = [this, entries](int mainIndex, int headphoneIndex) {
        m_pSoundOutput->RecreateMain(entries.value(mainIndex).id);
        m_pSoundOutput->RecreateHeadphone(entries.value(headphoneIndex).id);
        ReportDeviceFailures();
    };
    CConfigDialog dialog({ m_settingsStore, m_settings, m_services.messages, m_services.fileDialogs, descriptions, recreate },
                         this);
    dialog.exec();
}

void CMainDialog::OpenConfigurationLater()
{
    QMetaObject::invokeMethod(this, &CMainDialog::OnConfigure, Qt::QueuedConnection);
}
