#pragma once
// The live recording and the live stream of the main output, without any window.
//
// Both take the main card's output as it leaves the mixer (everything the card plays:
// decks with their equalizer and plug-ins, effect pads, the headphone player when it
// shares the card), through taps the card's audio callback fills without ever waiting
// (MixTap).  The recording goes to a file in the folder of the "Recording" settings
// with a CUE sheet beside it; the stream goes to the Icecast server of the
// "Broadcast" settings.  The window drives this object: Ctrl+R and the record control
// call ToggleRecording(), the status shows Recording() and Stream(), the configuration
// dialog calls ApplyBroadcastSettings() after it stored new values; the main player's
// view forwards each song start to SongStarted().
//
// Messages (through the MessageService): a recording that cannot start, a recording
// stopped by a full disk or a drive that is gone (once, naming the file, whose content
// so far is kept), a stream that goes off the air (once per outage; it reconnects by
// itself).  No message or log line contains the stream's password.
//
// Threads: user-interface thread, apart from the taps and the workers inside.  A status
// timer of the clock runs while anything is live: it finishes recordings, reports
// problems, follows the main card when it is replaced and calls the change callback.

#include "audio/CueSheet.h"
#include "audio/PcmFormat.h"
#include "audio/MixStreamer.h"
#include "platform/Clock.h"
#include "settings/OutputSettings.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BackgroundFileWriter;
class MessageService;
class MixRecorder;
class SoundCard;
struct AppSettings;

struct RecordingStatus {
    bool running = false;
    // The recording's file.  After a recording stopped, the figures of that recording.
    QString path;
    std::int64_t elapsedMs = 0;     // since it started, on the clock
    std::uint64_t fileBytes = 0;    // written so far
    std::uint64_t droppedFrames = 0; // of the card's audio, lost because the writer was behind
    std::int64_t droppedMs = 0;      // the same, in ms of the card's audio
};

struct StreamStatus {
    bool running = false;           // streaming is on (on the air or trying to be)
    StreamState state = StreamState::Waiting;
    QString where;                  // "server:port/mount"
    std::int64_t onAirMs = 0;       // how long the current connection has lasted
    std::int64_t nextTryInMs = 0;   // while waiting: until the next try
    std::uint64_t sentBytes = 0;
    std::uint64_t droppedFrames = 0; // of the card's audio, lost because the server was behind
    std::int64_t droppedMs = 0;      // the same, in ms of the card's audio
    QString lastProblem;            // why it last went off the air
};

class LiveOutput {
public:
    // Period of the status timer, in ms.
    static constexpr int kStatusMs = 250;

    struct Deps {
        Clock& clock;
        MessageService& messages;
        // Read when a recording or the stream starts: settings.recording and .broadcast.
        const AppSettings& settings;
        // The main card as it is now (null when there is none).  Asked again on every
        // status tick: a replaced card is followed.
        std::function<std::shared_ptr<SoundCard>()> mainCard;
    };
    explicit LiveOutput(const Deps& deps);
    // Finishes the recording (file and CUE sheet) and closes the stream.
    ~LiveOutput();
    LiveOutput(const LiveOutput&) = delete;
    LiveOutput& operator=(const LiveOutput&) = delete;

    // Called (user-interface thread) whenever the recording or the stream changes state,
    // and on every status tick while either runs: the window refreshes its display.
    void SetOnChanged(std::function<void()> fn) { m_onChanged = std::move(fn); }

    // Recording.  StartRecording creates "Spinhall <date> <time>.<ext>" in the recording
    // folder; false (with a message) when there is no main card or the file cannot be
    // made.  The song playing when it starts is its first track, at 00:00:00.
    bool StartRecording();
    // Ends it: the audio up to now is written out and the file closed.
    void StopRecording();
    // Ctrl+R and the record control.
    void ToggleRecording();
    bool IsRecording() const { return m_recorder != nullptr && !m_recordingStopping; }
    RecordingStatus Recording() const;
    // The CUE sheet of the recording, beside it.
    static QString cueSheetPath(const QString& recordingPath);

    // Streaming, with the settings' broadcast values.
    void StartAtLaunch(); // connects when Broadcast Enabled is on
    void StartStreaming();
    void StopStreaming();
    bool IsStreaming() const { return m_streamer != nullptr; }
    // After the configuration dialog stored new broadcast values: a running stream
    // reconnects with them when they changed; Enabled switches the stream on or off.
    void ApplyBroadcastSettings();
    StreamStatus Stream() const;

    // The main player started a song (title as the track list shows it: CueTrack's
    // title and performer; its startMs is ignored).
    void SongStarted(const CueTrack& song);
    // The main player stopped: no song is playing.
    void PlayerStopped();

private:
    void ensureStatusTimer();
    void onStatusTick();
    void followMainCard();
    bool attach(MixTap& tap);
    void detach(MixTap& tap);
    void endRecording(); // detaches the tap and asks the recorder to finish
    void finishRecording();
    void writeCueSheet();
    void changed();
    QString newRecordingPath(const QString& folder, RecordingFormat format) const;

    Clock& m_clock;
    MessageService& m_messages;
    const AppSettings& m_settings;
    std::function<std::shared_ptr<SoundCard>()> m_mainCardSource;
    std::function<void()> m_onChanged;

    // The card the taps are attached to; held so its mixer outlives the taps on it.
    std::shared_ptr<SoundCard> m_card;

    std::unique_ptr<MixRecorder> m_recorder;
    bool m_recordingStopping = false; // the recorder is writing out its last audio
    std::int64_t m_recordingStartMs = 0;
    std::vector<CueTrack> m_cueTracks;
    QString m_lastRecordingPath;
    RecordingStatus m_stopped; // the last recording's figures once it stopped
    std::unique_ptr<BackgroundFileWriter> m_cueWriter;

    std::unique_ptr<MixStreamer> m_streamer;
    BroadcastSettings m_streamSettings; // what the running stream was started with
    int m_streamReportsSeen = 0;

    std::optional<CueTrack> m_nowPlaying;
    TimerId m_statusTimer = 0;
};
