#pragma once
// The main window as the main player's view: the status fader, the time displays, the
// deck sliders and the transport bitmaps.  Values the player puts on sliders are set
// without notifying, as a slider moved by its owner does not report a user's move.

#include "app/player/MainPlayerView.h"

class CMainDialog;

class MainWindowPlayerView final : public MainPlayerView {
public:
    explicit MainWindowPlayerView(CMainDialog& window)
        : m_window(window)
    {
    }

    void ShowStatus(const QString& text, const FaderColors& colors) override;
    void ShowElapsed(int minutes, int seconds, int hundredths) override;
    void ShowRemaining(int minutes, int seconds, int hundredths) override;
    void SetPositionRange(int maxMs) override;
    void SetPosition(int ms) override;
    void SetPitchPosition(int position) override;
    void ShowPitch(double value) override;
    void EnableDeckSliders(bool enable) override;
    int PanPosition() const override;
    void ShowButton(TransportButton button, bool down) override;
    bool LibraryHasRows() const override;
    void SongStarted(const CSongRecord* song, const QString& path) override;
    void OpenConfiguration() override;

private:
    CMainDialog& m_window;
};
