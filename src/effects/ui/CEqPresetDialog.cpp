/*
 * One dialog does the loading, saving and deleting of presets; the equalizer's mode decides
 * whether the name field shows and what UpdateData does. It keeps no copy of the presets but works
 * on the equalizer's own vector and sliders. Rows stand in display order, so each carries its
 * preset's index in that vector. These indexes are right only until the vector changes, so
 * UpdateData makes at most one change before it returns true.
 */
#include "effects/ui/CEqPresetDialog.h"

#include "platform/Messages.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CEqPresetDialog::CEqPresetDialog(CEqDialog& equalizer)
    : CBaseDialog(kTemplateId, &equalizer)
    , m_equalizer(equalizer)
    , m_list(new QListWidget(this))
    , m_name(new QLineEdit(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Presets"));
    m_list->setObjectName(QString::number(kListId));
    m_name->setObjectName(QString::number(kNameId));
    m_name->setMaxLength(kEqPresetNameMax);
    m_ok->setDefault(true);

    const std::vector<CEqPreset>& presets = equalizer.Presets();
    // With "Rock" stored at 0 and "Bass" at 1, the first row reads Bass and carries 1, the second
    // reads Rock and carries 0. An item made with the list as parent adds itself at the end.
    for (std::size_t i : eqPresetDisplayOrder(presets)) {
        auto* item = new QListWidgetItem(presets[i].m_strName, m_list);
        item->setData(Qt::UserRole, int(i));
    }
    m_name->setVisible(equalizer.Mode() == CEqDialog::PresetMode::Save);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    resize(260, 300);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a name is OK on it.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    if (equalizer.Mode() == CEqDialog::PresetMode::Save)
        m_name->setFocus();
}

// Returning false keeps the box open after a message; true lets it close.
bool CEqPresetDialog::UpdateData()
{
    std::vector<CEqPreset>& presets = m_equalizer.Presets();
    // Qt keeps the current item apart from the selection, so a row that is merely current does not
    // count as chosen.
    QListWidgetItem* selected = m_list->currentItem() && m_list->currentItem()->isSelected() ? m_list->currentItem()
                                                                                              : nullptr;
    // The 0 only fills in for a missing selection: load and delete return before using it, and
    // save does not use it.
    const std::size_t index = selected ? std::size_t(selected->data(Qt::UserRole).toInt()) : 0;
    switch (m_equalizer.Mode()) {
    case CEqDialog::PresetMode::Save: {
        const QString name = m_name->text().trimmed();
        if (!eqPresetNameStorable(name)) {
            // Kept open with the name as typed, to be mended.
            m_equalizer.Messages().inform(eqPresetNameNotStorableMessage(name));
            m_name->setFocus();
            return false;
        }
        // The new preset goes to the end even if the name is already taken; it does not replace
        // the older one.
        if (!name.isEmpty())
            presets.push_back(CEqPreset { name, m_equalizer.Positions() });
        return true;
    }
    case CEqDialog::PresetMode::Delete:
        if (!selected) {
            m_equalizer.Messages().inform(QStringLiteral("You must select a preset to delete from the list."));
            return false;
        }
        // Later presets move down by one here, so the indexes in the rows no longer fit.
        presets.erase(presets.begin() + std::ptrdiff_t(index));
        return true;
    case CEqDialog::PresetMode::Load:
        if (!selected) {
            m_equalizer.Messages().inform(QStringLiteral("You must select a preset to load from the list."));
            return false;
        }
        // SetPositions sends nothing, so ApplySliders must follow for the preset to be heard.
        m_equalizer.SetPositions(presets[index].m_positions);
        m_equalizer.update();
        m_equalizer.ApplySliders();
        return true;
    }
    return true;
}
