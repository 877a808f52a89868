/*
 * Gives each control of a plug-in module a row of name, slider and value text, and keeps that row
 * in step with the module. The module holds the values. A slider movement is converted to a
 * control value and stored there, and the row is then drawn again from what the module gives back.
 * The grid rows, m_sliders and m_values follow the order of Controls(), so one control number
 * serves for all of them.
 */
#include "effects/ui/CDspConfigDialog.h"

#include "effects/LadspaModule.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

CDspConfigDialog::CDspConfigDialog(LadspaModule& module, QWidget* parent)
    : CBaseDialog(kTemplateId, parent)
    , m_module(module)
    , m_defaults(new QPushButton(QStringLiteral("Defaults"), this))
    , m_close(new QPushButton(QStringLiteral("Close"), this))
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(module.Name());

    auto* grid = new QGridLayout;
    const std::vector<LadspaControl>& controls = module.Controls();
    // Room for a long number is reserved up front, so the fixed-size dialog keeps its width while
    // shorter texts change under a moving slider.
    const int valueWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("-00000.0")) + 8;
    for (int i = 0; i < int(controls.size()); ++i) {
        const LadspaControl& control = controls[std::size_t(i)];
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QStringLiteral("control%1").arg(i));
        slider->setRange(0, controlSliderMax(control));
        // A tenth of the range, but at least 1: for a slider with fewer than ten steps the integer
        // division gives 0 (1 / 10), and a page step of 0 would not move it.
        slider->setPageStep(std::max(1, controlSliderMax(control) / 10));
        slider->setMinimumWidth(240);
        slider->setToolTip(QStringLiteral("%1 to %2").arg(controlValueText(control, control.lower),
                                                          controlValueText(control, control.upper)));
        auto* value = new QLabel(this);
        value->setMinimumWidth(valueWidth);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(new QLabel(control.name, this), i, 0);
        grid->addWidget(slider, i, 1);
        grid->addWidget(value, i, 2);
        m_sliders.push_back(slider);
        m_values.push_back(value);
        // ShowValue looks up both vectors at i, so the slider and the label must have been pushed
        // first.
        ShowValue(i);
        connect(slider, &QSlider::valueChanged, this, [this, i](int position) { OnSlider(i, position); });
    }
    if (controls.empty())
        grid->addWidget(new QLabel(QStringLiteral("This plug-in has no settings."), this), 0, 0);

    m_defaults->setAutoDefault(false);
    m_defaults->setEnabled(!controls.empty());
    m_close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_defaults);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // Storing a value does not move its slider, so each row is shown again. The initial value goes
    // to the module as it is, without a detour through a slider position that could round it.
    connect(m_defaults, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < int(m_sliders.size()); ++i) {
            m_module.SetControlValue(i, m_module.Controls()[std::size_t(i)].initial);
            ShowValue(i);
        }
    });
}

// The text shown comes from the value read back, so a value the module has clamped appears as it
// is in force.
void CDspConfigDialog::OnSlider(int control, int position)
{
    m_module.SetControlValue(control, controlFromSlider(m_module.Controls()[std::size_t(control)], position));
    ShowValue(control);
}

void CDspConfigDialog::ShowValue(int control)
{
    const LadspaControl& c = m_module.Controls()[std::size_t(control)];
    const float value = m_module.ControlValue(control);
    QSlider* slider = m_sliders[std::size_t(control)];
    {
        // Without the blocker setValue would emit valueChanged, and OnSlider would overwrite the
        // module's exact value with the one its slider step stands for.
        const QSignalBlocker quiet(slider);
        slider->setValue(controlToSlider(c, value));
    }
    m_values[std::size_t(control)]->setText(controlValueText(c, value));
}
