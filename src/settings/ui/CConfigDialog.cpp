#include "settings/ui/CConfigDialog.h"

#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "resources/SkinColors.h"
#include "settings/AppSettings.h"
#include "settings/DeviceAssignment.h"
#include "settings/MusicFolders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The caption strip across the top, which carries the title and the close square.
constexpr int kCaptionHeight = 18;

QGroupBox* group(const QString& title, QWidget* parent, QGridLayout*& grid)
{
    auto* box = new QGroupBox(title, parent);
    grid = new QGridLayout(box);
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(12);
    return box;
}

QLabel* addRow(QGridLayout* grid, const QString& label, QWidget* control)
{
    const int row = grid->rowCount();
    auto* text = new QLabel(label, control->parentWidget());
    text->setBuddy(control);
    grid->addWidget(text, row, 0);
    grid->addWidget(control, row, 1);
    return text;
}

} // namespace

CConfigDialog::CConfigDialog(ConfigDialogDeps deps, QWidget* parent)
    : CBaseDialog(kTemplateId, parent)
    , m_deps(std::move(deps))
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Configuration"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    buildControls();
    OnInitDialog();
}

QCheckBox* CConfigDialog::checkBox(int id, const QString& text)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::number(id));
    return box;
}

void CConfigDialog::buildControls()
{
    const auto combo = [this](int id) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::number(id));
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(28);
        return box;
    };
    m_mainDevice = combo(MainDevice);
    m_headphoneDevice = combo(HeadphoneDevice);
    m_randomListFill = checkBox(RandomListFill, QStringLiteral("Fill play list with random song if list is empty"));
    m_pitchMatch = checkBox(PitchMatch, QStringLiteral("Enable Pitch Matching"));
    m_bpmPlay = checkBox(BpmPlay, QStringLiteral("Play selected song when BPM Counter opens"));
    m_autoMix = checkBox(AutoMix, QStringLiteral("   Crossfade/Mix into next song automatically"));
    m_searchNetwork = checkBox(SearchNetwork, QStringLiteral("Search mapped, network, and remote drives"));
    m_searchRemovable = checkBox(SearchRemovable, QStringLiteral("Search floppy, zip, and removable drives"));
    m_searchCdrom = checkBox(SearchCdrom, QStringLiteral("Search CD-ROM Drives"));

    QGridLayout* grid = nullptr;
    QList<QLabel*> labels;
    QGroupBox* devices = group(QStringLiteral("Sound Devices"), this, grid);
    labels << addRow(grid, QStringLiteral("Main Player Sound Device:"), m_mainDevice);
    labels << addRow(grid, QStringLiteral("Headphone Player Sound Device:"), m_headphoneDevice);

    QGroupBox* custom = group(QStringLiteral("Customization Options"), this, grid);
    labels << addRow(grid, QStringLiteral("Random List Fill:"), m_randomListFill);
    labels << addRow(grid, QStringLiteral("Pitch Matching:"), m_pitchMatch);
    labels << addRow(grid, QStringLiteral("BPM Counter:"), m_bpmPlay);

    QGroupBox* crossfade = group(QStringLiteral("Crossfade Options"), this, grid);
    labels << addRow(grid, QStringLiteral("Automatic Crossfade:"), m_autoMix);

    QGroupBox* drives = group(QStringLiteral("Drive Search Options"), this, grid);
    labels << addRow(grid, QStringLiteral("Search Network Drives:"), m_searchNetwork);
    labels << addRow(grid, QStringLiteral("Search Removable Drives:"), m_searchRemovable);
    labels << addRow(grid, QStringLiteral("Search CD-ROM Drives:"), m_searchCdrom);

    // One label column through all the groups.
    int labelWidth = 0;
    for (const QLabel* label : std::as_const(labels))
        labelWidth = qMax(labelWidth, label->sizeHint().width());
    for (QLabel* label : std::as_const(labels))
        label->setMinimumWidth(labelWidth);

    // The folders the library scan walks instead of the drives, when any are listed.
    QGroupBox* music = group(QStringLiteral("Music Folders"), this, grid);
    m_folders = new QListWidget(music);
    m_folders->setObjectName(QStringLiteral("musicFolders"));
    m_folders->setSelectionMode(QAbstractItemView::SingleSelection);
    m_folders->setFixedHeight(m_folders->fontMetrics().height() * 4 + 8);
    auto* hint = new QLabel(QStringLiteral("Refresh searches these folders; with none listed it searches the drives."),
                            music);
    hint->setWordWrap(true);
    auto* add = new QPushButton(QStringLiteral("Add..."), music);
    add->setObjectName(QStringLiteral("addFolder"));
    add->setAutoDefault(false);
    m_removeFolder = new QPushButton(QStringLiteral("Remove"), music);
    m_removeFolder->setObjectName(QStringLiteral("removeFolder"));
    m_removeFolder->setAutoDefault(false);
    m_removeFolder->setEnabled(false);
    auto* folderButtons = new QVBoxLayout;
    folderButtons->addWidget(add);
    folderButtons->addWidget(m_removeFolder);
    folderButtons->addStretch();
    grid->addWidget(hint, 0, 0, 1, 2);
    grid->addWidget(m_folders, 1, 0);
    grid->addLayout(folderButtons, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 0);
    connect(add, &QPushButton::clicked, this, &CConfigDialog::OnAddFolder);
    connect(m_removeFolder, &QPushButton::clicked, this, &CConfigDialog::OnRemoveFolder);
    connect(m_folders, &QListWidget::currentRowChanged, this,
            [this](int row) { m_removeFolder->setEnabled(row >= 0); });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QString::number(OkButton));
    cancel->setObjectName(QString::number(CancelButton));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CConfigDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CConfigDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, kCaptionHeight + 8, 12, 12);
    for (QWidget* w : { static_cast<QWidget*>(devices), static_cast<QWidget*>(custom), static_cast<QWidget*>(crossfade),
                        static_cast<QWidget*>(drives), static_cast<QWidget*>(music) })
        layout->addWidget(w);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CConfigDialog::OnInitDialog()
{
    // 1. Both boxes list the devices in enumeration order, never sorted: an index means
    // the same device here and in the main window.
    m_mainDevice->addItems(m_deps.devices);
    m_headphoneDevice->addItems(m_deps.devices);

    // 2.-4. The stored device indexes and options; the stored options win over memory.
    const StoredDevices stored = ReadConfiguration(m_deps.store, m_deps.settings);
    const int count = static_cast<int>(m_deps.devices.size());
    if (count == 0)
        m_deps.messages.inform(noSoundcardsInDialogMessage()); // once for both boxes
    m_headphoneDevice->setCurrentIndex(DialogSelection(PlayerDevice::Headphone, stored.headphone, count));
    m_mainDevice->setCurrentIndex(DialogSelection(PlayerDevice::Main, stored.main, count));

    // 5. The check boxes from the fields.
    const AppSettings& s = m_deps.settings;
    m_randomListFill->setChecked(s.RandomListFill);
    m_pitchMatch->setChecked(s.PitchMatch);
    m_bpmPlay->setChecked(s.BPMPlay);
    m_autoMix->setChecked(s.AutoMix);
    m_searchNetwork->setChecked(s.SearchNetworkDrives);
    m_searchRemovable->setChecked(s.SearchRemovableDrives);
    m_searchCdrom->setChecked(s.SearchCdromDrives);

    m_folders->addItems(readMusicFolders(m_deps.store));
}

bool CConfigDialog::UpdateData()
{
    AppSettings& s = m_deps.settings;
    const bool withDevices = !m_deps.devices.isEmpty();
    // 1. The chosen devices.  A box without a selection (a single device and nothing
    // stored) means that one device.
    const int mainIndex = qMax(0, m_mainDevice->currentIndex());
    const int headphoneIndex = qMax(0, m_headphoneDevice->currentIndex());
    if (withDevices) {
        s.mainSoundCardPort = static_cast<std::uint32_t>(mainIndex);
        s.mainSoundCard = m_deps.devices.value(mainIndex);
        s.headphoneSoundCardPort = static_cast<std::uint32_t>(headphoneIndex);
        s.headphoneSoundCard = m_deps.devices.value(headphoneIndex);
    }
    // 2. The options into the main window's fields.
    s.RandomListFill = m_randomListFill->isChecked();
    s.PitchMatch = m_pitchMatch->isChecked();
    s.BPMPlay = m_bpmPlay->isChecked();
    s.AutoMix = m_autoMix->isChecked();
    s.SearchNetworkDrives = m_searchNetwork->isChecked();
    s.SearchRemovableDrives = m_searchRemovable->isChecked();
    s.SearchCdromDrives = m_searchCdrom->isChecked();

    // 3. Stored; the music folders after the rest.
    WriteConfiguration(m_deps.store, s, withDevices);
    QStringList folders;
    for (int i = 0; i < m_folders->count(); ++i)
        folders << m_folders->item(i)->text();
    writeMusicFolders(m_deps.store, folders);

    // 4.-5. A channel takes its device when it opens a song: say so, then re-create.
    m_deps.messages.show(Message { changesAfterNextSongMessage(), appTitle(), MsgIcon::Information });
    if (withDevices && m_deps.recreateDevices)
        m_deps.recreateDevices(mainIndex, headphoneIndex);
    return true; // 6. the dialog closes
}

void CConfigDialog::OnAddFolder()
{
    const QString current = m_folders->currentItem() ? m_folders->currentItem()->text() : QDir::homePath();
    const QString folder = m_deps.fileDialogs.chooseFolder({ QStringLiteral("Add a Music Folder"), current, {}, {}, {} });
    if (folder.isEmpty())
        return;
    const QString clean = QDir::cleanPath(folder);
    for (int i = 0; i < m_folders->count(); ++i) {
        if (QDir::cleanPath(m_folders->item(i)->text()) == clean) {
            m_folders->setCurrentRow(i);
            return;
        }
    }
    m_folders->addItem(clean);
    m_folders->setCurrentRow(m_folders->count() - 1);
}

void CConfigDialog::OnRemoveFolder()
{
    delete m_folders->takeItem(m_folders->currentRow());
    m_removeFolder->setEnabled(m_folders->currentRow() >= 0);
}

QRect CConfigDialog::closeSquare() const
{
    // From 18 to 6 pixels left of the right edge, from 3 to 14 pixels below the top.
    return QRect(QPoint(width() - 18, 3), QPoint(width() - 6, 14));
}

void CConfigDialog::paintEvent(QPaintEvent* event)
{
    CBaseDialog::paintEvent(event);
    QPainter p(this);
    QLinearGradient g(0, 0, 0, kCaptionHeight);
    g.setColorAt(0, skin::light());
    g.setColorAt(1, skin::panel());
    p.fillRect(0, 0, width(), kCaptionHeight, g);
    QFont caption = font();
    caption.setBold(true);
    p.setFont(caption);
    p.setPen(skin::accent());
    p.drawText(QRect(8, 0, width() - 40, kCaptionHeight), Qt::AlignLeft | Qt::AlignVCenter, windowTitle());

    const QRect square = closeSquare();
    p.setPen(skin::dark());
    p.setBrush(skin::midlight());
    p.drawRect(square.adjusted(0, 0, -1, -1));
    p.setPen(QPen(skin::text(), 1.5));
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cross = QRectF(square).adjusted(3.5, 3, -3.5, -3);
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.bottomLeft(), cross.topRight());

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(skin::light());
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CConfigDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        CBaseDialog::mousePressEvent(event);
        return;
    }
    if (closeSquare().contains(event->position().toPoint())) {
        reject(); // like Cancel: nothing is written
        return;
    }
    // The window manager moves the dialog (it has no frame to be moved by); without one,
    // the press point within the dialog stays under the cursor.
    m_mover.Start(event->globalPosition().toPoint());
}

void CConfigDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mover.Follow(event->globalPosition().toPoint(), event->buttons()))
        return;
    CBaseDialog::mouseMoveEvent(event);
}

void CConfigDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_mover.End())
        return;
    CBaseDialog::mouseReleaseEvent(event);
}
