#pragma once
// The BPM counter (dialog 347): the DJ taps the space bar to the beat, the display shows
// the average tempo, OK hands it to the tag editor's BPM field.
//
// Keys: Space is a tap (consumed, never a button press), Enter is OK.  Tap times come
// from the clock service.

#include "controls/CBaseDialog.h"
#include "mixing/BpmTapCounter.h"

#include <functional>

class CBigDigitDisplay;
class CBitmapButton;
class Clock;
class MessageService;
struct AppSettings;

// What the counter does to the rest of the program.
struct BpmCounterHooks {
    std::function<void()> startHeadphone; // play the headphone player's song (OnHPlay)
    std::function<void()> stopHeadphone;  // stop it again when the dialog closes (OnHStop)
    std::function<void(int)> setEditorBpm; // the tag editor's BPM field, marked changed
};

class CBpmDialog : public CBaseDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 347;
    static constexpr int kResetId = 1017;
    static constexpr int kOkId = 1037;
    static constexpr int kDisplayId = 1019;
    // Pixels of the title bar that are not the caption's: the window's icon, its three
    // buttons and the gaps between them, as window managers draw them.
    static constexpr int kTitleBarRoom = 130;

    // playWhileOpen: the BPMPlay option; the headphone song starts when the dialog opens.
    CBpmDialog(Clock& clock, BpmCounterHooks hooks, bool playWhileOpen, QWidget* parent = nullptr);
    ~CBpmDialog() override;

    // OK (the button and Enter): hands over an average above 0, then closes.
    void OnOK();
    void OnReset();
    void Tap();

    const BpmTapCounter& Counter() const { return m_counter; }
    CBitmapButton* ResetButton() const { return m_reset; }
    CBitmapButton* OkButton() const { return m_ok; }
    CBigDigitDisplay* Display() const { return m_display; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showCounter();
    void stopOnce();

    Clock& m_clock;
    BpmCounterHooks m_hooks;
    bool m_bPlayWhileOpen;
    bool m_bStarted = false;
    BpmTapCounter m_counter;
    CBitmapButton* m_reset;
    CBitmapButton* m_ok;
    CBigDigitDisplay* m_display;
};

// The "BC" button: with BPMPlay on and nothing in the headphone player it shows "You
// must select a song from the list first!" and returns false; otherwise it runs the
// counter modally and returns true.
bool OpenBpmCounter(Clock& clock, MessageService& messages, const AppSettings& settings, bool headphoneEmpty,
                    const BpmCounterHooks& hooks, QWidget* parent);
