#pragma once
// The sound-effect panel: the sixteen pads, the duck slider 1188 beside them (how far
// the music is lowered under an effect) and the pads' tooltips, which name the files
// assigned to them.  The pads' logic is EffectPads'.
//
// User-interface thread only.

#include "app/MainControlIds.h"

#include <QObject>

#include <array>

struct AppSettings;
class CToolTipButton;
class CToolTipSlider;
class CToolTipStatic;
class EffectPads;
class QString;
class QWidget;

class EffectsPanel final : public QObject {
    Q_OBJECT
public:
    struct Deps {
        QWidget& window; // the controls' parent
        AppSettings& settings; // Att, the duck level, and the pads' files
        EffectPads& pads;
    };
    explicit EffectsPanel(const Deps& deps);

    // Start-up steps, in the window's order.
    void SetUpDuckSlider();
    void SetToolTips();

    // A file for pad slot (1 to 16): a library song dropped on it.
    void AssignEffect(int slot, const QString& path);

private:
    AppSettings& m_settings;
    EffectPads& m_pads;

    CToolTipStatic* m_label = nullptr;                          // 1187
    std::array<CToolTipButton*, ctl::kEffectSlots> m_padButtons {}; // by slot, ctl::kEffectButtons
    CToolTipSlider* m_duck = nullptr;                           // 1188
};
