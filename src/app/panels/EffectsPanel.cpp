/*
 * Builds the numbered effect pads, their caption and the duck slider, and links them to the pad
 * logic and the settings. A click goes to EffectPads, a slider move straight into Att. The pads'
 * tooltips come from the stored settings at start-up and afterwards from each accepted assignment.
 */
#include "app/panels/EffectsPanel.h"

#include "app/panels/PanelControls.h"
#include "controls/ToolTipControls.h"
#include "mixing/EffectPads.h"
#include "settings/AppSettings.h"

#include <QSignalBlocker>

EffectsPanel::EffectsPanel(const Deps& d)
    : m_settings(d.settings)
    , m_pads(d.pads)
{
    QWidget& w = d.window;
    m_label = placed(new CToolTipStatic(QStringLiteral("Soundeffect Panel"), &w), ctl::EffectLabel);
    m_label->setProperty("panelCaption", true);
    for (int slot = 0; slot < ctl::kEffectSlots; ++slot) {
        auto* pad = placed(new CToolTipButton(QString::number(slot + 1), &w), ctl::kEffectButtons[size_t(slot)]);
        // The song drag finds a pad under the mouse by this mark.
        pad->setProperty("effectPad", true);
        pad->setFocusPolicy(Qt::NoFocus);
        m_padButtons[size_t(slot)] = pad;
    }
    m_duck = toolTipSlider(w, ctl::Duck, Qt::Vertical);

    // Pad logic counts slots from 1, the button array from 0: pad 1 is m_padButtons[0]. The slot
    // is captured by value, so each button keeps its own number.
    for (int slot = 1; slot <= ctl::kEffectSlots; ++slot)
        connect(m_padButtons[size_t(slot - 1)], &QAbstractButton::clicked, this, [this, slot] { m_pads.Press(slot); });
    // The top end is 0: nothing lowered; the bottom end silences the music under an effect.
    connect(m_duck, &QSlider::valueChanged, this, [this](int position) { m_settings.Att = std::uint32_t(position); });
}

void EffectsPanel::SetUpDuckSlider()
{
    const QSignalBlocker quiet(m_duck); // Att stays as stored
    // The range comes first: a plain QSlider runs from 0 to 99 and would cut a stored 100 to 99.
    m_duck->setRange(0, 100);
    m_duck->setValue(static_cast<int>(m_settings.Att));
}

void EffectsPanel::SetToolTips()
{
    m_duck->SetToolTip(QStringLiteral(
        "This controls how much the volume of the main player will lower when a soundeffect is played."));
    m_label->SetToolTip(
        QStringLiteral("Drag mp3s from the mp3 list onto any of the soundeffect buttons to set them. The buttons "
                       "will stay set for the next time you open Spinhall."));
    for (int slot = 0; slot < ctl::kEffectSlots; ++slot)
        m_padButtons[size_t(slot)]->SetToolTip(m_settings.effects[size_t(slot)]);
}

// The slot must be from 1 to kEffectSlots, since slot - 1 indexes the array unchecked. If
// EffectPads returns false, the tooltip keeps its earlier text.
void EffectsPanel::AssignEffect(int slot, const QString& path)
{
    if (m_pads.AssignEffect(slot, path))
        m_padButtons[size_t(slot - 1)]->SetToolTip(path);
}
