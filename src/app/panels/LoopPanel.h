#pragma once
// The loop control: "StartLoop", "EndLoop" and "Clear" under " Looping Control", the
// three lamps under them, and the loop test on the main player's deck timers.  The
// loop's logic is LoopControl's.
//
// User-interface thread only.

#include <QObject>

#include <array>
#include <functional>
#include <memory>

class CBitmapButton;
class CBitmapStatic;
class CToolTipStatic;
class Clock;
class LoopControl;
class MainPlayer;
class QWidget;

class LoopPanel final : public QObject {
    Q_OBJECT
public:
    struct Deps {
        QWidget& window; // the controls' parent
        Clock& clock;    // the looping lamp's blink
        MainPlayer& player;
        // Where the song is as the position slider has it: the thumb the DJ drags, if any.
        std::function<int()> sliderPosition;
    };
    explicit LoopPanel(const Deps& deps);
    ~LoopPanel() override;

    // Start-up steps, in the window's order.
    void LoadPictures();
    void SetToolTips();

signals:
    // The loop's start or end mark moved (ms, -1 when not set).
    void marksChanged(int startMs, int endMs);

private:
    void ShowMarks();
    void OnStartLoop();
    void OnEndLoop();

    MainPlayer& m_player;
    std::function<int()> m_sliderPosition;
    std::unique_ptr<LoopControl> m_pLoops;

    CToolTipStatic* m_label = nullptr;            // 1186
    CBitmapButton* m_startLoop = nullptr;         // 1147
    CBitmapButton* m_endLoop = nullptr;           // 1148
    CBitmapButton* m_clearLoop = nullptr;         // 1181
    std::array<CBitmapStatic*, 3> m_lamps {};     // 1182, 1183, 1184
};
