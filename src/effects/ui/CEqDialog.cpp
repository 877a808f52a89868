/*
 * Turns the positions of the band sliders into an equalizer record and passes it to the apply
 * hook. A movement by the user arrives at ApplySliders through valueChanged, while code that sets
 * positions calls the silent SetPositions and then ApplySliders once. The presets are loaded into
 * m_arrPresets at construction, and CEqPresetDialog changes them there through a reference to this
 * dialog. They are written to the file when the dialog is done or, failing that, when it is
 * destroyed.
 */
#include "effects/ui/CEqDialog.h"

#include "effects/ui/CEqPresetDialog.h"

#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QLabel* scaleLabel(const QString& text, Qt::Alignment alignment, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The horizontal part is fixed here, so callers choose only the height at which the text sits.
    label->setAlignment(alignment | Qt::AlignRight);
    return label;
}

} // namespace

CEqDialog::CEqDialog(const QString& presetsPath, MessageService& messages, const EqualizerRecord& current,
                     std::function<void(const EqualizerRecord&)> apply, QWidget* parent)
    : CBaseDialog(kTemplateId, parent)
    , m_strPresetsPath(presetsPath)
    , m_messages(messages)
    , m_apply(std::move(apply))
    , m_arrPresets(loadEqPresets(presetsPath, messages))
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Spinhall Equalizer"));

    auto* bands = new QGridLayout;
    bands->setHorizontalSpacing(10);
    // The scale: the top boosts by 12 dB, the bottom cuts by as much.
    auto* scale = new QVBoxLayout;
    scale->addWidget(scaleLabel(QStringLiteral("+12 dB"), Qt::AlignTop, this));
    scale->addStretch();
    scale->addWidget(scaleLabel(QStringLiteral("0"), Qt::AlignVCenter, this));
    scale->addStretch();
    scale->addWidget(scaleLabel(QStringLiteral("-12 dB"), Qt::AlignBottom, this));
    bands->addLayout(scale, 0, 0);
    for (int i = 0; i < kEqSliderCount; ++i) {
        auto* slider = new QSlider(Qt::Vertical, this);
        slider->setObjectName(QString::number(kFirstSliderId + i));
        slider->setRange(kEqSliderMin, kEqSliderMax);
        slider->setTickInterval(5);
        slider->setTickPosition(QSlider::TicksBothSides);
        slider->setPageStep(10);
        // The minimum is at the top, and Up, Page Up and the wheel move the thumb up.
        slider->setInvertedAppearance(true);
        slider->setInvertedControls(true);
        slider->setMinimumHeight(180);
        slider->setToolTip(QStringLiteral("%1 Hz").arg(eqSliderLabel(i)));
        m_sliders[std::size_t(i)] = slider;
        // Column 0 belongs to the scale, so band i stands in column i + 1 with its frequency in
        // the row below.
        bands->addWidget(slider, 0, i + 1, Qt::AlignHCenter);
        auto* label = new QLabel(eqSliderLabel(i), this);
        label->setAlignment(Qt::AlignHCenter);
        bands->addWidget(label, 1, i + 1);
    }

    m_reset = new QPushButton(QStringLiteral("Reset Values"), this);
    m_reset->setObjectName(QString::number(kResetId));
    m_presets = new QPushButton(QStringLiteral("Presets"), this);
    m_presets->setObjectName(QString::number(kPresetsId));
    // As auto-default buttons these two would take Enter, and Reset Values could wipe the
    // positions by a stray key press.
    m_reset->setAutoDefault(false);
    m_presets->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_reset);
    buttons->addWidget(m_presets);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bands);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The sliders take the current record before they are connected, so opening the dialog does
    // not send that record back to the player.
    SetPositions(eqSlidersFromRecord(current));
    for (QSlider* slider : m_sliders)
        connect(slider, &QSlider::valueChanged, this, &CEqDialog::ApplySliders);
    connect(m_reset, &QPushButton::clicked, this, &CEqDialog::ResetSliders);
    connect(m_presets, &QPushButton::clicked, this, &CEqDialog::ShowPresetsMenu);
}

// Covers a dialog destroyed without passing through done; after done the flag makes this call do
// nothing.
CEqDialog::~CEqDialog()
{
    SavePresetsOnce();
}

// QDialog brings accept, reject and closing the window here, so one override saves for all three.
void CEqDialog::done(int result)
{
    SavePresetsOnce();
    CBaseDialog::done(result);
}

void CEqDialog::SavePresetsOnce()
{
    if (m_bPresetsSaved)
        return;
    // Set before the writing, so the file is written at most once per dialog object: a save that
    // fails in done is not tried again by the destructor.
    m_bPresetsSaved = true;
    saveEqPresets(m_strPresetsPath, m_arrPresets, m_messages);
}

EqSliderPositions CEqDialog::Positions() const
{
    EqSliderPositions positions {};
    for (int i = 0; i < kEqSliderCount; ++i)
        positions[std::size_t(i)] = m_sliders[std::size_t(i)]->value();
    return positions;
}

// Each slider is blocked while it is set. Otherwise loading a preset would send a record for every
// slider that changes, with the earlier ones mixing old and new bands. The caller must send the
// finished set with ApplySliders.
void CEqDialog::SetPositions(const EqSliderPositions& positions)
{
    for (int i = 0; i < kEqSliderCount; ++i) {
        const QSignalBlocker quiet(m_sliders[std::size_t(i)]);
        m_sliders[std::size_t(i)]->setValue(positions[std::size_t(i)]);
    }
}

// Serves as the slot for all the sliders and drops the position the signal carries, because the
// record is always built from the whole set. An empty hook is allowed and means nothing is sent.
void CEqDialog::ApplySliders()
{
    if (m_apply)
        m_apply(eqRecordFromSliders(Positions()));
}

void CEqDialog::ResetSliders()
{
    // The empty braces make a set of zeros, one for each band. As SetPositions is silent, the call
    // to ApplySliders below sends the reset as a single record.
    SetPositions({});
    update();
    ApplySliders();
}

void CEqDialog::ShowPresetsMenu()
{
    QMenu menu(this);
    menu.setObjectName(QString::number(kPresetsMenuId));
    const std::array<std::pair<int, QString>, 3> commands { {
        { kLoadPresetCommand, QStringLiteral("Load Preset...") },
        { kSavePresetCommand, QStringLiteral("Save Preset...") },
        { kDeletePresetCommand, QStringLiteral("Delete Preset...") },
    } };
    for (const auto& [command, text] : commands) {
        QAction* action = menu.addAction(text);
        action->setObjectName(QString::number(command));
        // The command number travels with the action, so the choice does not depend on the wording
        // or order of the menu.
        action->setData(command);
    }
    // The menu runs until it is closed and gives null when it is dismissed without a choice; the
    // mode then stays as it was.
    if (QAction* chosen = menu.exec(QCursor::pos()))
        OnPresetCommand(chosen->data().toInt());
}

// The mode has to be set before the preset dialog is made, because that dialog's constructor reads
// it to decide on the name field, and its UpdateData reads it again on OK. An unknown command
// returns before either happens.
void CEqDialog::OnPresetCommand(int command)
{
    switch (command) {
    case kLoadPresetCommand:
        m_mode = PresetMode::Load;
        break;
    case kSavePresetCommand:
        m_mode = PresetMode::Save;
        break;
    case kDeletePresetCommand:
        m_mode = PresetMode::Delete;
        break;
    default:
        return;
    }
    CEqPresetDialog presets(*this);
    presets.exec();
}
