/*
 * Shows the stored settings as controls and, on OK, turns the controls back into settings. The
 * constructor creates the widgets first and then fills them from the store, which wins over the
 * values in memory. Edits stay in the widgets until UpdateData runs. It checks the recording and
 * stream fields before touching anything else, copies the controls into the shared settings, saves
 * them and then tells the rest of the program through two optional callbacks. The dialog has no
 * window frame, so the code also paints its caption strip and handles closing and dragging by
 * mouse.
 */
#include "settings/ui/CConfigDialog.h"

#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "resources/SkinColors.h"
#include "settings/AppSettings.h"
#include "settings/DeviceAssignment.h"
#include "settings/MusicFolders.h"
#include "settings/OutputSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The caption strip across the top, which carries the title and the close square.
constexpr int kCaptionHeight = 18;

// Hands the new grid back through the reference, so one grid variable in the caller serves group
// after group and refers to the latest one. Column 1, which holds the controls, takes the spare
// width.
QGroupBox* group(const QString& title, QWidget* parent, QGridLayout*& grid)
{
    auto* box = new QGroupBox(title, parent);
    grid = new QGridLayout(box);
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(12);
    return box;
}

// The control may still be a child of the dialog when it comes here: adding it to the grid moves
// both it and its label into the group box that owns the grid.
QLabel* addRow(QGridLayout* grid, const QString& label, QWidget* control)
{
    // Read once, before the label is added. Adding the label raises the count, so asking again for
    // the control would put it one row lower. A new grid already counts one row, so the first
    // control lands in row 1.
    const int row = grid->rowCount();
    auto* text = new QLabel(label, control->parentWidget());
    text->setBuddy(control);
    grid->addWidget(text, row, 0);
    grid->addWidget(control, row, 1);
    return text;
}

// One label column through a column's groups.
void alignLabels(const QList<QLabel*>& labels)
{
    // The widest label sets the width for all: with hints of 80 and 130 pixels, both get a minimum
    // of 130, and the controls beside them start at the same place. A label missing from the list
    // keeps its own width.
    int labelWidth = 0;
    for (const QLabel* label : labels)
        labelWidth = qMax(labelWidth, label->sizeHint().width());
    for (QLabel* label : labels)
        label->setMinimumWidth(labelWidth);
}

// Each entry shows text such as "128 kbps" and carries the plain number as its data. selectBitrate
// finds an entry by that number and collectOutputOptions reads it back, so the text is never
// parsed.
QComboBox* bitrateBox(const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (std::uint32_t kbps : offeredBitrates())
        box->addItem(QStringLiteral("%1 kbps").arg(kbps), kbps);
    return box;
}

// Rounding to an offered rate first means findData has an entry to find. A rate such as 130 looked
// up as it stands would give -1, clear the box, and later be read back as 0 kbps.
void selectBitrate(QComboBox* box, std::uint32_t kbps)
{
    box->setCurrentIndex(box->findData(nearestBitrate(kbps)));
}

QLineEdit* lineEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

// The order matters: OnInitDialog writes straight into the widgets that buildControls creates, and
// both use m_deps, which is already filled by then.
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

// The numeric id becomes the object name, so the box can be found by its number. The newer
// controls, which have no id, get a word as their name instead.
QCheckBox* CConfigDialog::checkBox(int id, const QString& text)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::number(id));
    return box;
}

// Creates every control and connection but loads no values. Many controls start as children of the
// dialog and move into their group box when they are put in its grid.
void CConfigDialog::buildControls()
{
    const auto combo = [this](int id) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::number(id));
        // The width follows the minimum length of 28 characters, not the longest entry, so a long
        // device name cannot widen the dialog.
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
    const auto named = [this](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    m_skipSilence = new QCheckBox(QStringLiteral("Mix at the end of the music, start songs where it begins"), this);
    named(m_skipSilence, "skipSilence");
    m_skipSilence->setToolTip(QStringLiteral("Silence at the start and end of songs is not played; a song that is "
                                             "all silence is skipped."));
    m_levelLoudness = new QCheckBox(QStringLiteral("Play every song at the same loudness"), this);
    named(m_levelLoudness, "levelLoudness");
    m_targetLoudness = new QSpinBox(this);
    named(m_targetLoudness, "targetLoudness");
    // The spin box holds any value it is given to this range, so a stored target outside it is
    // shown, and saved on OK, as the nearest limit.
    m_targetLoudness->setRange(SettingRange::TargetLoudnessMin, SettingRange::TargetLoudnessMax);
    m_targetLoudness->setSuffix(QStringLiteral(" LUFS"));
    m_targetLoudness->setToolTip(QStringLiteral("The loudness every song is brought to, never boosted by more "
                                                "than 12 dB nor so far that its peaks go above -1 dBFS."));
    // The signal comes only when the check changes. The state at opening is therefore set
    // separately in OnInitDialog, here and for the beat matching box below.
    connect(m_levelLoudness, &QCheckBox::toggled, m_targetLoudness, &QWidget::setEnabled);
    m_beatMatch = new QCheckBox(QStringLiteral("Match the next song's tempo exactly and mix on the beat"), this);
    named(m_beatMatch, "beatMatch");
    m_beatMatch->setToolTip(QStringLiteral("With pitch matching on, the next song plays at exactly the current "
                                           "song's tempo during the mix. Where both songs are analysed, their "
                                           "beats and bars are kept together."));
    connect(m_pitchMatch, &QCheckBox::toggled, m_beatMatch, &QWidget::setEnabled);

    QGridLayout* grid = nullptr;
    // Gathers the labels of the four groups that follow, so that one call to alignLabels can give
    // them a common width.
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
    labels << addRow(grid, QStringLiteral("Beat Matching:"), m_beatMatch);
    labels << addRow(grid, QStringLiteral("Skip Silence:"), m_skipSilence);
    labels << addRow(grid, QStringLiteral("Level Loudness:"), m_levelLoudness);
    // The stretch takes the rest of the row, so the spin box keeps its natural width. addRow
    // accepts a widget and not a layout, which is why this row is put together by hand.
    auto* target = new QHBoxLayout;
    target->addWidget(m_targetLoudness);
    target->addStretch();
    const int targetRow = grid->rowCount();
    auto* targetLabel = new QLabel(QStringLiteral("Target Loudness:"), crossfade);
    targetLabel->setBuddy(m_targetLoudness);
    grid->addWidget(targetLabel, targetRow, 0);
    grid->addLayout(target, targetRow, 1);
    labels << targetLabel;

    QGroupBox* drives = group(QStringLiteral("Drive Search Options"), this, grid);
    labels << addRow(grid, QStringLiteral("Search Network Drives:"), m_searchNetwork);
    labels << addRow(grid, QStringLiteral("Search Removable Drives:"), m_searchRemovable);
    labels << addRow(grid, QStringLiteral("Search CD-ROM Drives:"), m_searchCdrom);

    alignLabels(labels);

    // The folders the library scan walks instead of the drives, when any are listed.
    QGroupBox* music = group(QStringLiteral("Music Folders"), this, grid);
    m_folders = new QListWidget(music);
    m_folders->setObjectName(QStringLiteral("musicFolders"));
    m_folders->setSelectionMode(QAbstractItemView::SingleSelection);
    // Room for about four lines of text, plus 8 pixels for the frame; longer lists scroll.
    m_folders->setFixedHeight(m_folders->fontMetrics().height() * 4 + 8);
    auto* hint = new QLabel(QStringLiteral("Refresh searches these folders; with none listed it searches the drives."),
                            music);
    hint->setWordWrap(true);
    auto* add = new QPushButton(QStringLiteral("Add..."), music);
    add->setObjectName(QStringLiteral("addFolder"));
    // Push buttons in a dialog become the default while they have the focus. Turning that off
    // keeps Enter on OK and stops it from opening the folder chooser.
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
    // Reverses the stretch set by group(): here column 0 holds the list, which should grow, and
    // column 1 holds the buttons, which should not.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 0);
    connect(add, &QPushButton::clicked, this, &CConfigDialog::OnAddFolder);
    connect(m_removeFolder, &QPushButton::clicked, this, &CConfigDialog::OnRemoveFolder);
    // The row is -1 when nothing is current, for example in an empty list, and there is then
    // nothing to remove.
    connect(m_folders, &QListWidget::currentRowChanged, this,
            [this](int row) { m_removeFolder->setEnabled(row >= 0); });

    auto* buttons = new QDialogButtonBox(this);
    // The roles, not the order of these calls, decide which signal a button raises and where the
    // platform's style places it.
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QString::number(OkButton));
    cancel->setObjectName(QString::number(CancelButton));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CConfigDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CConfigDialog::reject);

    // The player's options on the left, the live recording and the stream on the right.
    auto* left = new QVBoxLayout;
    for (QWidget* w : { static_cast<QWidget*>(devices), static_cast<QWidget*>(custom), static_cast<QWidget*>(crossfade),
                        static_cast<QWidget*>(drives), static_cast<QWidget*>(music) })
        left->addWidget(w);
    auto* right = new QVBoxLayout;
    // The recording group must be built before the broadcast group: both add to m_outputLabels,
    // and the second one aligns what has been gathered so far.
    right->addWidget(buildRecordingGroup());
    right->addWidget(buildBroadcastGroup());
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    columns->addLayout(left);
    columns->addLayout(right);

    auto* layout = new QVBoxLayout(this);
    // The top margin is 18 + 8 = 26 pixels, which keeps the controls clear of the caption strip
    // that paintEvent draws on the dialog itself.
    layout->setContentsMargins(12, kCaptionHeight + 8, 12, 12);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    // The dialog takes the size its contents ask for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Creates the recording controls without values; showOutputOptions fills them in. The labels are
// left in m_outputLabels for buildBroadcastGroup to align.
QWidget* CConfigDialog::buildRecordingGroup()
{
    QGridLayout* grid = nullptr;
    QGroupBox* box = group(QStringLiteral("Recording"), this, grid);
    m_recordingFormat = new QComboBox(box);
    m_recordingFormat->setObjectName(QStringLiteral("recordingFormat"));
    for (RecordingFormat f : { RecordingFormat::Flac, RecordingFormat::Wav, RecordingFormat::Mp3 })
        m_recordingFormat->addItem(formatName(f), int(f));
    m_recordingBitrate = bitrateBox(QStringLiteral("recordingBitrate"), box);
    // Only MP3 has a bit rate to choose; FLAC and WAV keep every sample.
    connect(m_recordingFormat, &QComboBox::currentIndexChanged, this, [this] {
        // Decides by the format stored with the entry, not by its position, so the entries can be
        // reordered without changing this.
        m_recordingBitrate->setEnabled(m_recordingFormat->currentData().toInt() == int(RecordingFormat::Mp3));
    });

    m_recordingFolder = lineEdit(QStringLiteral("recordingFolder"), box);
    m_recordingFolder->setMinimumWidth(m_recordingFolder->fontMetrics().averageCharWidth() * 30);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), box);
    browse->setObjectName(QStringLiteral("chooseRecordingFolder"));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CConfigDialog::OnChooseRecordingFolder);
    auto* folderRow = new QHBoxLayout;
    folderRow->setContentsMargins(0, 0, 0, 0);
    // The field takes the spare width and the button keeps its own.
    folderRow->addWidget(m_recordingFolder, 1);
    folderRow->addWidget(browse);

    QList<QLabel*> labels;
    labels << addRow(grid, QStringLiteral("Format:"), m_recordingFormat);
    labels << addRow(grid, QStringLiteral("Bit Rate:"), m_recordingBitrate);
    const int row = grid->rowCount();
    auto* folderLabel = new QLabel(QStringLiteral("Folder:"), box);
    folderLabel->setBuddy(m_recordingFolder);
    grid->addWidget(folderLabel, row, 0);
    grid->addLayout(folderRow, row, 1);
    labels << folderLabel;
    m_outputLabels << labels;
    return box;
}

// Creates the stream controls, then aligns the labels of both groups in the right-hand column, so
// it has to run after buildRecordingGroup.
QWidget* CConfigDialog::buildBroadcastGroup()
{
    QGridLayout* grid = nullptr;
    QGroupBox* box = group(QStringLiteral("Broadcast"), this, grid);
    m_streamServer = lineEdit(QStringLiteral("streamServer"), box);
    m_streamPort = new QSpinBox(box);
    m_streamPort->setObjectName(QStringLiteral("streamPort"));
    // Port 0 cannot be entered, and 65535 is the highest number a 16-bit port can hold.
    // collectOutputOptions therefore has no check of its own for the port.
    m_streamPort->setRange(1, 65535);
    m_streamMount = lineEdit(QStringLiteral("streamMount"), box);
    m_streamUser = lineEdit(QStringLiteral("streamUser"), box);
    m_streamPassword = lineEdit(QStringLiteral("streamPassword"), box);
    // Masked, and kept out of the clipboard.
    m_streamPassword->setEchoMode(QLineEdit::Password);
    m_streamFormat = new QComboBox(box);
    m_streamFormat->setObjectName(QStringLiteral("streamFormat"));
    for (StreamFormat f : { StreamFormat::Mp3, StreamFormat::OggVorbis })
        m_streamFormat->addItem(formatName(f), int(f));
    m_streamBitrate = bitrateBox(QStringLiteral("streamBitrate"), box);
    m_streamName = lineEdit(QStringLiteral("streamName"), box);
    m_streamEnabled = new QCheckBox(QStringLiteral("Stream the main output to this server"), box);
    m_streamEnabled->setObjectName(QStringLiteral("streamEnabled"));

    QList<QLabel*> labels;
    labels << addRow(grid, QStringLiteral("Server:"), m_streamServer);
    labels << addRow(grid, QStringLiteral("Port:"), m_streamPort);
    labels << addRow(grid, QStringLiteral("Mount:"), m_streamMount);
    labels << addRow(grid, QStringLiteral("User:"), m_streamUser);
    labels << addRow(grid, QStringLiteral("Password:"), m_streamPassword);
    labels << addRow(grid, QStringLiteral("Format:"), m_streamFormat);
    labels << addRow(grid, QStringLiteral("Bit Rate:"), m_streamBitrate);
    labels << addRow(grid, QStringLiteral("Stream Name:"), m_streamName);
    labels << addRow(grid, QStringLiteral("Enabled:"), m_streamEnabled);
    m_outputLabels << labels;
    alignLabels(m_outputLabels);
    return box;
}

// Fills the controls from the store. The device lists go in first, because a selection can only be
// made among entries that exist.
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
    // The result is used directly as the box's index. An index of -1 clears the selection, which
    // UpdateData later reads as device 0.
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
    m_skipSilence->setChecked(s.SkipSilence);
    m_levelLoudness->setChecked(s.LevelLoudness);
    m_targetLoudness->setValue(s.TargetLoudness);
    // Set directly because a new check box is already unchecked: storing false in it raises no
    // toggled signal, and the spin box would stay enabled. The same holds for beat matching below.
    m_targetLoudness->setEnabled(s.LevelLoudness);
    m_beatMatch->setChecked(s.BeatMatch);
    m_beatMatch->setEnabled(s.PitchMatch);

    m_folders->addItems(readMusicFolders(m_deps.store));
    showOutputOptions();
}

// Loads into the shared settings by reference, so the values in memory are refreshed as soon as
// the dialog opens, even if it is then cancelled.
void CConfigDialog::showOutputOptions()
{
    // The stored values win over memory, as for the options above.
    RecordingSettings& recording = m_deps.settings.recording;
    BroadcastSettings& broadcast = m_deps.settings.broadcast;
    loadRecordingSettings(m_deps.store, recording);
    loadBroadcastSettings(m_deps.store, broadcast);

    m_recordingFormat->setCurrentIndex(m_recordingFormat->findData(int(recording.Format)));
    // FLAC is the first entry and already current after filling the box, so selecting it raises no
    // change signal. Without this line the bit rate would stay enabled for it.
    m_recordingBitrate->setEnabled(recording.Format == RecordingFormat::Mp3);
    selectBitrate(m_recordingBitrate, recording.Bitrate);
    // An empty setting shows the default folder's path. Since OK stores what the field holds, that
    // path is then saved as an explicit folder.
    m_recordingFolder->setText(QDir::toNativeSeparators(recordingFolder(recording)));
    m_recordingFolder->setCursorPosition(0); // a long path shows where it starts

    m_streamServer->setText(broadcast.Server);
    m_streamPort->setValue(int(broadcast.Port));
    m_streamMount->setText(broadcast.Mount);
    m_streamUser->setText(broadcast.User);
    m_streamPassword->setText(broadcast.Password);
    m_streamFormat->setCurrentIndex(m_streamFormat->findData(int(broadcast.Format)));
    selectBitrate(m_streamBitrate, broadcast.Bitrate);
    m_streamName->setText(broadcast.Name);
    m_streamEnabled->setChecked(broadcast.Enabled);
}

// Works on local copies and assigns them to the shared settings after the last check, so a refusal
// leaves both groups as they were. It stops at the first field that fails and returns false.
bool CConfigDialog::collectOutputOptions()
{
    // Returns false so that a failed check can report, move the focus and leave in one statement.
    const auto refuse = [this](QWidget* field, const QString& text) {
        // The text names the field; it never repeats what was typed (the password).
        m_deps.messages.show(Message { text, appTitle(), MsgIcon::Warning });
        field->setFocus();
        return false;
    };

    RecordingSettings recording;
    recording.Format = RecordingFormat(m_recordingFormat->currentData().toInt());
    recording.Bitrate = m_recordingBitrate->currentData().toUInt();
    const QString folderText = m_recordingFolder->text().trimmed();
    // Cleaning removes doubled and trailing separators and resolves dots: "/music//live/../sets/"
    // becomes "/music/sets". A blank field means the default folder.
    recording.Folder = folderText.isEmpty() ? defaultRecordingFolder() : QDir::cleanPath(QDir::fromNativeSeparators(folderText));
    // A relative path would depend on the directory the program was started from. "~/Music" counts
    // as relative too, since the tilde is not expanded here.
    if (QDir::isRelativePath(recording.Folder))
        return refuse(m_recordingFolder, QStringLiteral("The recording folder must be a full path, such as %1.")
                                             .arg(QDir::toNativeSeparators(defaultRecordingFolder())));
    // A folder that does not exist yet is accepted; only a path already taken by something other
    // than a folder is refused.
    if (const QFileInfo info(recording.Folder); info.exists() && !info.isDir())
        return refuse(m_recordingFolder, QStringLiteral("The recording folder %1 is a file, not a folder.")
                                             .arg(QDir::toNativeSeparators(recording.Folder)));

    BroadcastSettings broadcast;
    broadcast.Server = m_streamServer->text().trimmed();
    broadcast.Port = std::uint32_t(m_streamPort->value());
    broadcast.Mount = m_streamMount->text().trimmed();
    // "live" becomes "/live". An empty mount stays empty and is left to the check below.
    if (!broadcast.Mount.isEmpty() && !broadcast.Mount.startsWith(QLatin1Char('/')))
        broadcast.Mount.prepend(QLatin1Char('/'));
    broadcast.User = m_streamUser->text().trimmed();
    broadcast.Password = m_streamPassword->text(); // as typed: spaces may be part of it
    broadcast.Format = StreamFormat(m_streamFormat->currentData().toInt());
    broadcast.Bitrate = m_streamBitrate->currentData().toUInt();
    broadcast.Name = m_streamName->text().trimmed();
    broadcast.Enabled = m_streamEnabled->isChecked();
    // The ends are already trimmed, so this finds white space inside the text, tabs included.
    const auto hasSpace = [](const QString& text) { return text.contains(QRegularExpression(QStringLiteral("\\s"))); };
    // An incomplete server is only refused when the stream is to be used.
    if (broadcast.Enabled) {
        // A slash shows that more than a host name was typed, such as a scheme in front or a mount
        // behind it.
        if (broadcast.Server.isEmpty() || hasSpace(broadcast.Server) || broadcast.Server.contains(QLatin1Char('/')))
            return refuse(m_streamServer, QStringLiteral("Enter the name or address of the streaming server, such as "
                                                         "radio.example.com or 192.168.1.20."));
        // The shortest mount accepted is a slash and one character; "/" alone is refused like an
        // empty field.
        if (broadcast.Mount.size() < 2 || hasSpace(broadcast.Mount))
            return refuse(m_streamMount, QStringLiteral("Enter the mount point the server gives the stream, such as /live."));
        if (broadcast.User.isEmpty())
            return refuse(m_streamUser, QStringLiteral("Enter the user name the server expects for a source, such as source."));
    }
    // Every check has passed. UpdateData saves these two from the shared settings later on.
    m_deps.settings.recording = recording;
    m_deps.settings.broadcast = broadcast;
    return true;
}

// Changes the text field and nothing else; the folder is checked and stored with the other fields
// on OK.
void CConfigDialog::OnChooseRecordingFolder()
{
    const QString folder = m_deps.fileDialogs.chooseFolder(
        { QStringLiteral("Choose the Recording Folder"), QDir::fromNativeSeparators(m_recordingFolder->text().trimmed()), {}, {}, {} });
    // An empty result means that no folder was chosen, so the field keeps its text.
    if (folder.isEmpty())
        return;
    m_recordingFolder->setText(QDir::toNativeSeparators(QDir::cleanPath(folder)));
    m_recordingFolder->setCursorPosition(0);
}

// Moves the controls into the settings, saves them and then announces the change, in that order,
// so that the callbacks find the new values both in memory and in the store. Returns false when a
// field is refused.
bool CConfigDialog::UpdateData()
{
    // Checked first: a refusal keeps the dialog open with nothing written.
    if (!collectOutputOptions())
        return false;
    AppSettings& s = m_deps.settings;
    // With no devices listed the boxes are empty, and an index from them would mean nothing. The
    // device fields then keep their values, and WriteConfiguration is told so.
    const bool withDevices = !m_deps.devices.isEmpty();
    // 1. The chosen devices.  A box without a selection (a single device and nothing
    // stored) means that one device.
    const int mainIndex = qMax(0, m_mainDevice->currentIndex());
    // An index of -1, meaning no selection, becomes 0, the first device.
    const int headphoneIndex = qMax(0, m_headphoneDevice->currentIndex());
    if (withDevices) {
        // Both the position and the name of each device are kept, taken from the same index so
        // that they agree.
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
    s.SkipSilence = m_skipSilence->isChecked();
    s.LevelLoudness = m_levelLoudness->isChecked();
    s.TargetLoudness = m_targetLoudness->value();
    s.BeatMatch = m_beatMatch->isChecked();

    // 3. Stored; the music folders after the rest.
    WriteConfiguration(m_deps.store, s, withDevices);
    // The folders are saved in the order in which the list shows them.
    QStringList folders;
    for (int i = 0; i < m_folders->count(); ++i)
        folders << m_folders->item(i)->text();
    writeMusicFolders(m_deps.store, folders);
    saveRecordingSettings(m_deps.store, s.recording);
    saveBroadcastSettings(m_deps.store, s.broadcast);
    // Called after the saves, and only if a callback was supplied.
    if (m_deps.outputOptionsChanged)
        m_deps.outputOptionsChanged();

    // 4.-5. A channel takes its device when it opens a song: say so, then re-create.
    m_deps.messages.show(Message { changesAfterNextSongMessage(), appTitle(), MsgIcon::Information });
    if (withDevices && m_deps.recreateDevices)
        m_deps.recreateDevices(mainIndex, headphoneIndex);
    return true; // 6. the dialog closes
}

// The chooser opens at the selected folder, or at the home directory when none is selected. The
// list changes at once, but the store waits for OK.
void CConfigDialog::OnAddFolder()
{
    const QString current = m_folders->currentItem() ? m_folders->currentItem()->text() : QDir::homePath();
    const QString folder = m_deps.fileDialogs.chooseFolder({ QStringLiteral("Add a Music Folder"), current, {}, {}, {} });
    if (folder.isEmpty())
        return;
    const QString clean = QDir::cleanPath(folder);
    for (int i = 0; i < m_folders->count(); ++i) {
        // Both sides are cleaned before comparing, so a listed "/music/" matches a chosen
        // "/music". The existing entry is then selected and no second one is added.
        if (QDir::cleanPath(m_folders->item(i)->text()) == clean) {
            m_folders->setCurrentRow(i);
            return;
        }
    }
    m_folders->addItem(clean);
    // Selecting the new entry also enables the Remove button, through the row-change connection.
    m_folders->setCurrentRow(m_folders->count() - 1);
}

void CConfigDialog::OnRemoveFolder()
{
    // takeItem hands the item over to the caller, so it must be deleted here. With no current row
    // it returns null, and deleting null does nothing.
    delete m_folders->takeItem(m_folders->currentRow());
    // Read after the removal: a neighbouring entry may have become current, or none is left and
    // the row is -1.
    m_removeFolder->setEnabled(m_folders->currentRow() >= 0);
}

// Shared by the painting and the mouse press, so the area that reacts is the one drawn. Both
// corners count as inside: in a dialog 600 pixels wide it covers columns 582 to 594 and rows 3 to
// 14, which is 13 by 12 pixels.
QRect CConfigDialog::closeSquare() const
{
    // From 18 to 6 pixels left of the right edge, from 3 to 14 pixels below the top.
    return QRect(QPoint(width() - 18, 3), QPoint(width() - 6, 14));
}

// Draws over what the base class painted: first the strip and title, then the close square, and
// last the outline, which has to lie on top of the strip's edges.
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
    // The title's area starts at 8 and ends 32 pixels from the right edge, which leaves 14 pixels
    // before the close square.
    p.drawText(QRect(8, 0, width() - 40, kCaptionHeight), Qt::AlignLeft | Qt::AlignVCenter, windowTitle());

    const QRect square = closeSquare();
    p.setPen(skin::dark());
    p.setBrush(skin::midlight());
    // An outline one pixel wide is drawn one pixel beyond the rectangle's width and height, so
    // both are reduced by one to stay inside the square.
    p.drawRect(square.adjusted(0, 0, -1, -1));
    p.setPen(QPen(skin::text(), 1.5));
    p.setRenderHint(QPainter::Antialiasing);
    // The insets take 7 from the width of 13 and 6 from the height of 12, leaving 6 by 6, so the
    // strokes of the cross run at exactly 45 degrees.
    const QRectF cross = QRectF(square).adjusted(3.5, 3, -3.5, -3);
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.bottomLeft(), cross.topRight());

    // Smoothing helps the diagonal strokes but would blur the straight one-pixel outline, so it is
    // switched off again.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(skin::light());
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// A left press on the close square ends the dialog at once, without waiting for the release.
// Anywhere else that the press reaches the dialog itself, not just on the caption strip, it starts
// a move.
void CConfigDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        CBaseDialog::mousePressEvent(event);
        return;
    }
    // Tested before the move starts, so that a press on the square does not also begin a drag.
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
    // Global positions are used because the dialog moves under the cursor, which would shift
    // positions measured within it. If the mover does not take the event, it goes to the base
    // class.
    if (m_mover.Follow(event->globalPosition().toPoint(), event->buttons()))
        return;
    CBaseDialog::mouseMoveEvent(event);
}

void CConfigDialog::mouseReleaseEvent(QMouseEvent* event)
{
    // The button is tested first, so releasing another button during a drag does not end it.
    if (event->button() == Qt::LeftButton && m_mover.End())
        return;
    CBaseDialog::mouseReleaseEvent(event);
}
