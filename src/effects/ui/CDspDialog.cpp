/*
 * Shows what a DspModuleChooser holds in a list and a combo box, and hands the user's choices to
 * it. After a new choice the combo box is filled again from the chooser, so what the chooser
 * accepted is shown, not what was clicked. The constructor opens the chooser before reading
 * anything from it, and UpdateData closes it.
 */
#include "effects/ui/CDspDialog.h"

#include "effects/DspModuleChooser.h"
#include "effects/ui/CDspConfigDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

CDspDialog::CDspDialog(DspModuleChooser& chooser, QWidget* parent)
    : CBaseDialog(kTemplateId, parent)
    , m_chooser(chooser)
    , m_list(new QListWidget(this))
    , m_modules(new QComboBox(this))
    , m_configure(new QPushButton(QStringLiteral("&Configure"), this))
    , m_close(new QPushButton(QStringLiteral("Close"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Winamp DSP/Effect plug-ins"));
    m_list->setObjectName(QString::number(kListId));
    m_modules->setObjectName(QString::number(kModulesId));
    m_configure->setObjectName(QString::number(kConfigureId));
    // Push buttons in a dialog are auto-default unless told otherwise, and would take Enter when
    // focused. With this off, Enter goes to Close.
    m_configure->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    m_close->setDefault(true);
    m_modules->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_modules->setMinimumContentsLength(30);

    m_chooser.Open();
    m_list->addItems(m_chooser.ListTexts());
    {
        const QSignalBlocker quiet(m_list);
        m_list->setCurrentRow(m_chooser.ListRow());
    }
    ShowModules();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_configure);
    buttons->addStretch();
    buttons->addWidget(m_close);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_modules);
    layout->addLayout(buttons);
    resize(560, 360);

    connect(m_list, &QListWidget::currentRowChanged, this, &CDspDialog::OnListSelection);
    // The activated signal comes from a user's pick and not from setCurrentIndex, so refilling the
    // box does not count as a choice.
    connect(m_modules, &QComboBox::activated, this, &CDspDialog::OnModuleSelection);
    connect(m_configure, &QPushButton::clicked, this, &CDspDialog::OnConfigure);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// An index of -1 means that no module is chosen: the box then shows no entry and there is nothing
// to configure.
void CDspDialog::ShowModules()
{
    const QSignalBlocker quiet(m_modules);
    m_modules->clear();
    m_modules->addItems(m_chooser.ModuleNames());
    m_modules->setCurrentIndex(m_chooser.ModuleIndex());
    m_configure->setEnabled(m_chooser.ModuleIndex() >= 0);
}

void CDspDialog::OnListSelection(int row)
{
    // The list reports row -1 when it has no current item, which is no choice to pass on.
    if (row < 0)
        return;
    m_chooser.SelectListRow(row);
    ShowModules();
}

void CDspDialog::OnModuleSelection(int index)
{
    // The signal also comes when the entry already shown is picked again; that must not select the
    // module a second time.
    if (index == m_chooser.ModuleIndex())
        return;
    m_chooser.SelectModule(index);
    ShowModules();
}

void CDspDialog::OnConfigure()
{
    // Configure may give no module, and then no settings box opens. The box keeps a reference to
    // the module, which must therefore live until exec returns.
    if (LadspaModule* module = m_chooser.Configure()) {
        CDspConfigDialog config(*module, this);
        config.exec();
    }
}

bool CDspDialog::UpdateData()
{
    m_chooser.Close();
    return true;
}
