#pragma once
// The main player's panel: the transport bitmaps Play, Stop, Pause, Skip and Equalizer,
// the status fader, the elapsed and remaining times, the clock, the position, pan and
// pitch sliders with the pitch display, and the equalizer dialog behind its bitmap.  The
// transport's logic is MainPlayer's; this panel shows what the player reports (through
// the window's MainWindowPlayerView) and hands it the DJ's presses and moves.
//
// A press on a bitmap reaches the window, which hands it here (Press, Release): the
// bitmaps take no mouse input of their own.
//
// User-interface thread only.

#include "app/player/MainPlayerView.h"
#include "platform/AppPaths.h"

#include <QObject>
#include <QPoint>

#include <array>

class AnalysisService;
class CClockDisplay;
class CSongRecord;
class CPositionSlider;
class CSignedDisplay;
class CStaticFader;
class CTimeDisplay;
class CToolTipSlider;
class CTransportBitmap;
class Clock;
class MainPlayer;
class MessageService;
class QSlider;
class QWidget;
class SliderOverview;

class TransportPanel final : public QObject {
    Q_OBJECT
public:
    struct Deps {
        QWidget& window;          // the controls' parent
        Clock& clock;             // the status fader's fades and the clock's tick
        MessageService& messages; // the equalizer dialog's presets file
        AppPaths paths;
        MainPlayer& player;
        AnalysisService& analysis; // the waveform overviews behind the position slider
    };
    explicit TransportPanel(const Deps& deps);

    // Start-up steps, in the window's order.
    void SetTickFrequencies();
    void SetSliderRanges();
    void ShowStartupTexts();
    void ResetDisplays();
    void SetToolTips();

    // A left-button press on the window: true when it was on one of these bitmaps, which
    // then holds the press until Release.  Release ends any press (a point outside every
    // bitmap, such as (-1, -1), acts on nothing).
    bool Press(const QPoint& clientPos);
    void Release(const QPoint& clientPos);
    // The centre of a bitmap, where a keyboard shortcut's emulated click lands.
    QPoint ButtonCentre(TransportButton button) const;
    // The keyboard's steps of the pitch and pan sliders, as a DJ moving them would.
    void StepPitch(int delta);
    void StepPan(int delta);
    // Where the song is as the position slider has it (the thumb the DJ drags, if any).
    int PositionSliderValue() const;

    // What the main player shows (MainPlayerView).
    void ShowStatus(const QString& text, const FaderColors& colors);
    void ShowElapsed(int minutes, int seconds, int hundredths);
    void ShowRemaining(int minutes, int seconds, int hundredths);
    void SetPositionRange(int maxMs);
    void SetPosition(int ms);
    void SetPitchPosition(int position);
    void ShowPitch(double value);
    void EnableDeckSliders(bool enable);
    int PanPosition() const;
    void ShowButton(TransportButton button, bool down);

    // The song on the position slider: its waveform overview behind the thumb and its
    // cue point marked (song: its library record, null for a file outside the library).
    void ShowSong(const CSongRecord* song, const QString& path);
    // No song on the decks: the plain slider.
    void ShowNoSong();
    // A song's stored cue point as the headphone player set it (ms, 0 for none): marked
    // when that song is the one on the slider.
    void ShowCueOf(const QString& path, int cueMs);
    // The loop's marks on the slider (ms), -1 where not set.
    void ShowLoopMarks(int startMs, int endMs);

private:
    CTransportBitmap* bitmap(TransportButton button) const { return m_bitmaps.at(size_t(button)); }
    void StepDeckSlider(QSlider* slider, int delta);
    void OnEqualizer();

    QWidget& m_window;
    MessageService& m_messages;
    AppPaths m_paths;
    MainPlayer& m_player;

    std::array<CTransportBitmap*, 5> m_bitmaps {}; // Play, Stop, Pause, Skip, Equalizer
    CTransportBitmap* m_pPressed = nullptr;        // the bitmap holding the mouse, if any
    CStaticFader* m_statusFader = nullptr;         // 1103
    CTimeDisplay* m_elapsed = nullptr;             // 1094
    CTimeDisplay* m_remaining = nullptr;           // 1095
    CClockDisplay* m_clock = nullptr;              // 1011
    CPositionSlider* m_position = nullptr;         // 1009
    CToolTipSlider* m_pan = nullptr;               // 1070
    CToolTipSlider* m_pitch = nullptr;             // 1004
    CSignedDisplay* m_pitchDisplay = nullptr;      // 1073
    SliderOverview* m_overview = nullptr;          // a child of this panel
};
