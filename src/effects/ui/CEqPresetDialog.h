#pragma once
// The presets box (dialog 443, "Presets") of the equalizer: the presets by name in
// alphabetical order as a person reads it (eqPresetDisplayOrder; each entry knows its
// place in the list, so equal names each stay their own), and in save mode a name field
// of up to 30 characters.
//
// OK: save appends the sliders under the trimmed name (nothing for an empty name; a name
// the presets file cannot hold is refused with a message and the box stays open);
// load sets the sliders and sends them; delete removes the preset.  Load and delete
// without a selection say so and keep the box open.

#include "controls/CBaseDialog.h"
#include "effects/ui/CEqDialog.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class CEqPresetDialog : public CBaseDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 443;
    static constexpr int kListId = 1160;
    static constexpr int kNameId = 1161;

    explicit CEqPresetDialog(CEqDialog& equalizer);

    QListWidget* List() const { return m_list; }
    QLineEdit* NameEdit() const { return m_name; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    bool UpdateData() override;

private:
    CEqDialog& m_equalizer;
    QListWidget* m_list;
    QLineEdit* m_name;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
