#pragma once
// The live recording and the live stream wired into the program, without any window:
// a LiveOutput on the sound output's main card (followed when the card is re-created),
// the main player's song starts and stops forwarded to it (the recording's CUE sheet,
// the stream's "now playing" title), and the stream started at launch when the
// "Broadcast" settings have it enabled.
//
// The window creates one after its sound output and before the main player, hands
// PlayerView() to the main player in place of its own view, calls Launch() once the
// devices exist, OptionsChanged() after the configuration dialog's OK, and gives Live()
// to the record panel.
//
// Thread: user-interface thread.

#include "app/player/MainPlayerView.h"
#include "audio/LiveOutput.h"

#include <memory>

struct AppSettings;
class CSoundOutput;
class Clock;
class MessageService;

class LiveOutputWiring final {
public:
    struct Deps {
        Clock& clock;
        MessageService& messages;
        // Its deck A device's card is the main card.
        CSoundOutput& output;
        // Read as a recording or the stream starts (the "Recording" and "Broadcast" values).
        const AppSettings& settings;
        // The window's view of the main player; every call reaches it unchanged.
        MainPlayerView& view;
    };
    explicit LiveOutputWiring(const Deps& deps);
    ~LiveOutputWiring();
    LiveOutputWiring(const LiveOutputWiring&) = delete;
    LiveOutputWiring& operator=(const LiveOutputWiring&) = delete;

    LiveOutput& Live() { return *m_live; }
    // The view to build the main player with.
    MainPlayerView& PlayerView() { return *m_view; }

    // Start-up is done and the devices exist: the stream connects if it is enabled.
    void Launch();
    // The configuration dialog stored new recording and broadcast options.
    void OptionsChanged();

private:
    std::unique_ptr<LiveOutput> m_live;
    std::unique_ptr<MainPlayerView> m_view;
};
