#pragma once
// The crossfade panel: the curve control 1035 the DJ draws the mix on, and the mix
// length slider 1079 with its display 1081 (how many seconds before a song's end the
// mix starts, and so how long each step of it lasts).  The curves are CrossfadeModel's,
// the mix MainPlayer's.
//
// User-interface thread only.

#include <QObject>

struct AppSettings;
class CCrossfadeCtrl;
class CDigitDisplay;
class CToolTipSlider;
class CrossfadeModel;
class MainPlayer;
class QWidget;

class CrossfadePanel final : public QObject {
    Q_OBJECT
public:
    struct Deps {
        QWidget& window; // the controls' parent
        CrossfadeModel& curves;
        MainPlayer& player;
        const AppSettings& settings; // StartMixTime, the slider's stored place
    };
    explicit CrossfadePanel(const Deps& deps);

    // Start-up steps, in the window's order.
    void SetToolTips();
    void SetUpMixLengthSlider();

private:
    MainPlayer& m_player;
    const AppSettings& m_settings;

    CCrossfadeCtrl* m_crossfade = nullptr;       // 1035
    CToolTipSlider* m_mixLength = nullptr;       // 1079
    CDigitDisplay* m_mixLengthDisplay = nullptr; // 1081
};
