#pragma once
// The headphone player: a library song previewed on the headphone card while the main
// player plays, and the place where the main player should start it marked as the song's
// start position.  UI-free: the main window drives it from its buttons "HPlay", "HStop",
// "Start" and "HRESET", its position slider and the library's selection, and shows what
// it reports through HeadphoneView.
//
// Loaded song: the one entry of the headphone list, the song's file name as the library
// shows it and its identifier.  A library selection replaces it while the player is off
// (not started with HPlay, or stopped since); HPlay opens that song afresh each time.
//
// Thread: user-interface thread.  The channel's song end arrives through the clock's
// post and stops the player as HStop does.

#include "audio/PlayerChannel.h"
#include "mixing/PlayerTime.h"
#include "platform/Clock.h"

#include <QString>

#include <cstdint>

class CSongArray;
class CSongRecord;
class MessageService;

class HeadphoneView {
public:
    virtual ~HeadphoneView() = default;
    // The song display 1097 and the hidden headphone list behind it.
    virtual void ShowLoadedSong(const QString& text, std::int32_t songId) = 0;
    // The time display 1099, and whether the DJ has switched it to the remaining time.
    virtual void ShowTime(const transport::TimeParts& time) = 0;
    virtual bool ShowsRemainingTime() const = 0;
    // The start-time display 1138.
    virtual void ShowStartTime(const transport::TimeParts& time) = 0;
    // The position slider 1107, in ms; set without notifying, and not while the DJ
    // holds its thumb.
    virtual void SetSliderRange(int maxMs) = 0;
    virtual void SetSliderPosition(int ms) = 0;
    virtual int SliderPosition() const = 0;
    virtual void EnableSlider() = 0;
    // The song the slider moves through (its full path) and its cue point in ms, 0 for
    // none: its waveform overview and the mark behind the thumb.
    virtual void ShowSliderSong(const QString& path, int cueMs)
    {
        (void)path;
        (void)cueMs;
    }
    // The configuration dialog, once the click that asked for it has been handled.
    virtual void OpenConfiguration() = 0;
};

class HeadphonePlayer {
public:
    struct Deps {
        Clock& clock;
        MessageService& messages;
        CSoundOutput& output;
        CSongArray& songs; // the start positions are written into the records
        HeadphoneView& view;
    };
    explicit HeadphonePlayer(const Deps& deps);
    ~HeadphonePlayer();
    HeadphonePlayer(const HeadphonePlayer&) = delete;
    HeadphonePlayer& operator=(const HeadphonePlayer&) = delete;

    // The library's selection: loads the song unless the player is on.  The start time
    // shows 00:00:00.
    void LoadSong(const QString& text, std::int32_t songId);
    bool HasSong() const { return m_bHasSong; }
    const QString& SongText() const { return m_strSongText; }
    std::int32_t SongId() const { return m_nSongId; }

    // "HPlay": opens the loaded song on the headphone card and plays it from the start.
    void OnHPlay();
    // "HStop", the song's end and the BPM counter's close: stopped and rewound.
    void OnHStop();
    // "Start": the loaded song starts at the slider's position on the main player.
    void OnHStart();
    // "HRESET": it starts from its beginning again.
    void OnHReset();
    // The slider moved by the DJ: the song goes on from there (playing only if it was).
    void OnSlider(int ms);

    // The library song of the headphone list's entry: by its identifier while that
    // still names a song of this file name (a full scan renumbers the library), else
    // the first song of the name; nullptr when the library no longer holds it.
    CSongRecord* LoadedSong() const;

    bool IsOn() const { return m_bHeadphoneOn; }
    const QString& HeadphonePath() const { return m_strHeadphonePath; }
    CPlayerChannel& Channel() { return m_channel; }
    bool TimerRunning() const { return m_timer != 0; }

private:
    bool DeviceUsable() const;
    // The slider's song and its cue point, to the view.
    void ShowSliderSong();
    void OnTimer();
    void OnCardLost();

    Clock& m_clock;
    MessageService& m_messages;
    CSoundOutput& m_output;
    CSongArray& m_songs;
    HeadphoneView& m_view;
    CPlayerChannel m_channel;

    bool m_bHasSong = false;
    QString m_strSongText;
    std::int32_t m_nSongId = -1;
    bool m_bHeadphoneOn = false;
    QString m_strHeadphonePath;
    // The loaded song is the one open on the channel: the slider shows its position.
    bool m_bChannelHoldsSong = false;
    TimerId m_timer = 0;
};
