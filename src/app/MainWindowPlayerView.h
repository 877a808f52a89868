#pragma once
// The main window as the players' views.  The players are made before the panels that
// show them (the window's start-up order), so these views are attached to their panels
// once the panels exist; nothing is shown before that.
//
// The main player's view is more than its panel: the library list's rows, the played
// list that logs each song started, and the configuration dialog are other parts of the
// window, which the window names here once (Parts).

#include "app/panels/HeadphonePanel.h"
#include "app/panels/TransportPanel.h"
#include "app/player/MainPlayerView.h"

#include <functional>
#include <optional>

class MainWindowPlayerView final : public MainPlayerView {
public:
    struct Parts {
        TransportPanel& transport;
        std::function<bool()> libraryHasRows;
        std::function<void(const CSongRecord* song, const QString& path)> songStarted;
        std::function<void()> openConfiguration;
    };
    void Attach(Parts parts) { m_parts.emplace(std::move(parts)); }

    void ShowStatus(const QString& text, const FaderColors& colors) override { panel().ShowStatus(text, colors); }
    void ShowElapsed(int m, int s, int h) override { panel().ShowElapsed(m, s, h); }
    void ShowRemaining(int m, int s, int h) override { panel().ShowRemaining(m, s, h); }
    void SetPositionRange(int maxMs) override { panel().SetPositionRange(maxMs); }
    void SetPosition(int ms) override { panel().SetPosition(ms); }
    void SetPitchPosition(int position) override { panel().SetPitchPosition(position); }
    void ShowPitch(double value) override { panel().ShowPitch(value); }
    void EnableDeckSliders(bool enable) override { panel().EnableDeckSliders(enable); }
    int PanPosition() const override { return panel().PanPosition(); }
    void ShowButton(TransportButton button, bool down) override { panel().ShowButton(button, down); }
    bool LibraryHasRows() const override { return m_parts->libraryHasRows(); }
    void SongStarted(const CSongRecord* song, const QString& path) override
    {
        panel().ShowSong(song, path);
        m_parts->songStarted(song, path);
    }
    void PlayerStopped() override { panel().ShowNoSong(); }
    void OpenConfiguration() override { m_parts->openConfiguration(); }

private:
    TransportPanel& panel() const { return m_parts->transport; }
    std::optional<Parts> m_parts;
};

class MainWindowHeadphoneView final : public HeadphoneView {
public:
    void Attach(HeadphonePanel& panel) { m_panel = &panel; }

    void ShowLoadedSong(const QString& text, std::int32_t songId) override { m_panel->ShowLoadedSong(text, songId); }
    void ShowTime(const transport::TimeParts& time) override { m_panel->ShowTime(time); }
    bool ShowsRemainingTime() const override { return m_panel->ShowsRemainingTime(); }
    void ShowStartTime(const transport::TimeParts& time) override { m_panel->ShowStartTime(time); }
    void SetSliderRange(int maxMs) override { m_panel->SetSliderRange(maxMs); }
    void SetSliderPosition(int ms) override { m_panel->SetSliderPosition(ms); }
    int SliderPosition() const override { return m_panel->SliderPosition(); }
    void EnableSlider() override { m_panel->EnableSlider(); }
    void ShowSliderSong(const QString& path, int cueMs) override { m_panel->ShowSliderSong(path, cueMs); }
    void OpenConfiguration() override { m_panel->OpenConfiguration(); }

private:
    HeadphonePanel* m_panel = nullptr;
};
