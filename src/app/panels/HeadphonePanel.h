#pragma once
// The headphone player's panel: the song display 1097 (with the hidden headphone list
// 1086 behind it), the time displays 1099 and 1138, the position slider 1107, the four
// buttons "HPlay", "HStop", "Start" and "HRESET", and the BPM counter "BC", which plays
// the headphone song while the DJ taps.  The player's logic is HeadphonePlayer's; this
// panel is its view.
//
// User-interface thread only.

#include "mixing/HeadphonePlayer.h"

#include <QObject>
#include <QPoint>

struct AppSettings;
class AnalysisService;
class CBitmapButton;
class CPositionSlider;
class CStaticFader;
class CToggleTimeDisplay;
class Clock;
class MessageService;
class QLabel;
class QTreeWidget;
class QWidget;
class SliderOverview;

class HeadphonePanel final : public QObject, public HeadphoneView {
    Q_OBJECT
public:
    struct Deps {
        QWidget& window; // the controls' parent; the BPM counter's too
        Clock& clock;    // the song display's fades, the counter's taps
        MessageService& messages;
        const AppSettings& settings; // the counter's pitch matching
        HeadphonePlayer& player;
        AnalysisService& analysis; // the waveform overviews behind the slider
    };
    explicit HeadphonePanel(const Deps& deps);

    // Start-up steps, in the window's order.
    void SetSliderRanges();
    void LoadPictures();
    void ShowStartupTexts();
    void ResetDisplays();

    // The song display, where a drag of the loaded song starts.
    bool SongDisplayContains(const QPoint& clientPos) const;

    // HeadphoneView
    void ShowLoadedSong(const QString& text, std::int32_t songId) override;
    void ShowTime(const transport::TimeParts& time) override;
    bool ShowsRemainingTime() const override;
    void ShowStartTime(const transport::TimeParts& time) override;
    void SetSliderRange(int maxMs) override;
    void SetSliderPosition(int ms) override;
    int SliderPosition() const override;
    void EnableSlider() override;
    void ShowSliderSong(const QString& path, int cueMs) override;
    void OpenConfiguration() override { emit configurationRequested(); }

signals:
    // The counter's count, for the tag editor's BPM field.
    void bpmCounted(int bpm);
    // The DJ agreed to assign a sound card.
    void configurationRequested();
    // The song on the slider and its stored cue point (ms, 0 for none), as loaded or as
    // Start and HRESET just set it.
    void cueShown(const QString& path, int cueMs);

private:
    void OnBpmCounter();

    QWidget& m_window;
    Clock& m_clock;
    MessageService& m_messages;
    const AppSettings& m_settings;
    HeadphonePlayer& m_player;

    CStaticFader* m_fader = nullptr;              // 1097
    CBitmapButton* m_play = nullptr;              // 1087
    CBitmapButton* m_stop = nullptr;              // 1088
    CBitmapButton* m_start = nullptr;             // 1100
    CBitmapButton* m_reset = nullptr;             // 1140
    CBitmapButton* m_bpmCounter = nullptr;        // 1113
    QLabel* m_timeLabel = nullptr;                // 1179
    QLabel* m_startTimeLabel = nullptr;           // 1180
    CToggleTimeDisplay* m_time = nullptr;         // 1099
    CToggleTimeDisplay* m_startTime = nullptr;    // 1138
    CPositionSlider* m_position = nullptr;        // 1107
    QTreeWidget* m_list = nullptr;                // 1086, hidden: the loaded song
    SliderOverview* m_overview = nullptr;         // a child of this panel
};
