#pragma once
// The main window as the headphone player's view: the song display 1097 with the hidden
// headphone list 1086, the time displays 1099 and 1138 and the position slider 1107.

#include "mixing/HeadphonePlayer.h"

struct MainControls;
class CMainDialog;

class MainWindowHeadphoneView final : public HeadphoneView {
public:
    MainWindowHeadphoneView(CMainDialog& window, const MainControls& controls)
        : m_window(window)
        , m_controls(controls)
    {
    }

    void ShowLoadedSong(const QString& text, std::int32_t songId) override;
    void ShowTime(const transport::TimeParts& time) override;
    bool ShowsRemainingTime() const override;
    void ShowStartTime(const transport::TimeParts& time) override;
    void SetSliderRange(int maxMs) override;
    void SetSliderPosition(int ms) override;
    int SliderPosition() const override;
    void EnableSlider() override;
    void OpenConfiguration() override;

private:
    CMainDialog& m_window;
    const MainControls& m_controls;
};
