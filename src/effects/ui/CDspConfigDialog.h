#pragma once
// A plug-in module's settings: one slider per input control port, in the port's range,
// with its name and value.  Changes reach the module at once, also while it plays.

#include "controls/CBaseDialog.h"

#include <vector>

class LadspaModule;
class QLabel;
class QPushButton;
class QSlider;

class CDspConfigDialog : public CBaseDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 446;

    explicit CDspConfigDialog(LadspaModule& module, QWidget* parent = nullptr);

    // In the module's control order.
    QSlider* Slider(int control) const { return m_sliders.at(std::size_t(control)); }
    QLabel* ValueLabel(int control) const { return m_values.at(std::size_t(control)); }
    QPushButton* DefaultsButton() const { return m_defaults; }
    QPushButton* CloseButton() const { return m_close; }

private:
    void OnSlider(int control, int position);
    void ShowValue(int control);

    LadspaModule& m_module;
    std::vector<QSlider*> m_sliders;
    std::vector<QLabel*> m_values;
    QPushButton* m_defaults;
    QPushButton* m_close;
};
