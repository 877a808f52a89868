#include "app/MainDialog.h"

#include "app/AboutDialog.h"
#include "audio/AudioSystem.h"
#include "audio/SoundDevice.h"
#include "platform/Messages.h"
#include "settings/RegistrySettings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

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
{
    setObjectName(QStringLiteral("102"));
    buildShell();
}

CMainDialog::~CMainDialog()
{
    DestroyWindow();
}

void CMainDialog::buildShell()
{
    m_deviceList = new QComboBox(this);
    m_deviceList->setObjectName(QStringLiteral("1133"));
    m_deviceList->hide();

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("1155"));
    m_logo->setText(kCaption);
    m_logo->setCursor(Qt::PointingHandCursor);
    m_logo->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_logo, 0, Qt::AlignTop | Qt::AlignLeft);
    connect(this, &CMainDialog::aboutRequested, this, &CMainDialog::showAboutDialog);
}

bool CMainDialog::OnInitDialog()
{
    setWindowTitle(kCaption);
    // Start-up, in order: tick frequencies, layout, flat equalizer, slider ranges, cursors,
    // caption, splitter bars, control images, settings, mixer, displays, output devices,
    // list columns, song database, directory filter, played list, duck slider, tooltips,
    // mix-length slider.
    m_eqRecord.fill(0);

    fillDeviceList();
    QStringList devices;
    for (int i = 0; i < m_deviceList->count(); ++i)
        devices << m_deviceList->itemText(i);
    LoadSettings(m_settingsStore, devices, m_services.messages, m_settings);
    createOutputDevices();

    m_nMixStep = static_cast<int>((static_cast<int>(m_settings.StartMixTime) - 2) * 6.6666);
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

void CMainDialog::createOutputDevices()
{
    // The stored indexes choose the cards when both are set, otherwise the defaults.
    const DefaultDevices def = defaultDevices([this] {
        QStringList d;
        for (int i = 0; i < m_deviceList->count(); ++i)
            d << m_deviceList->itemText(i);
        return d;
    }());
    std::uint32_t mainIndex = def.mainIndex;
    std::uint32_t headphoneIndex = def.headphoneIndex;
    if (m_settings.mainSoundCardPort != 0 && m_settings.headphoneSoundCardPort != 0) {
        mainIndex = m_settings.mainSoundCardPort;
        headphoneIndex = m_settings.headphoneSoundCardPort;
    }
    const auto idAt = [this](std::uint32_t i) {
        return static_cast<int>(i) < m_deviceList->count() ? m_deviceList->itemData(static_cast<int>(i)).toString() : QString();
    };
    m_pSoundOutput->CreateAll(idAt(mainIndex), idAt(headphoneIndex));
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

void CMainDialog::OnClose()
{
    if (m_bStateSaved)
        return;
    m_bStateSaved = true;
    // 1. the played list, 2. the song database, 3. the close-time settings.
    SaveSettingsAtClose(m_settingsStore, m_settings);
    m_settingsStore.sync();
}

void CMainDialog::DestroyWindow()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    // 4. stop and join the channel workers, 5. their locks, 6. the device identifiers,
    // 7. buffers, decoders, scratch areas and devices per channel, 8. mixer, layout and
    // records.  Workers go first; no buffer outlives its device, no device its card.
    m_deviceList->clear();
    m_pSoundOutput.reset();
}

void CMainDialog::closeEvent(QCloseEvent* event)
{
    OnClose();
    event->accept();
    QDialog::closeEvent(event);
    done(QDialog::Accepted);
}

void CMainDialog::reject()
{
    // Escape belongs to the keyboard shortcuts, not to closing the program.
}

bool CMainDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_logo && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit aboutRequested();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CMainDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->position().y() < kDragStripHeight) {
        m_bDragging = true;
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        grabMouse();
        return;
    }
    QDialog::mousePressEvent(event);
}

void CMainDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CMainDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bDragging) {
        m_bDragging = false;
        releaseMouse();
        return;
    }
    QDialog::mouseReleaseEvent(event);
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
