#pragma once
// The main player: Play, Pause, Stop and Skip over the two decks, taking the next song
// off the play list, the deck timers behind the time displays and the automatic mix
// start, pitch, pan and position.  UI-free: the main window drives it from its bitmaps
// and sliders and shows what it reports through MainPlayerView; the command-line
// renderer drives the same code without any window.
//
// Thread: user-interface thread.  The decks' song ends arrive here through the clock's
// post, as Stop(false).

#include "app/player/MainPlayerView.h"
#include "app/player/PlayQueue.h"
#include "audio/EqualizerRecord.h"
#include "audio/PlayerChannel.h"
#include "mixing/DuckTarget.h"
#include "mixing/MixController.h"
#include "mixing/MixHost.h"
#include "mixing/SongPlan.h"
#include "platform/Clock.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct AppSettings;
class CSongArray;
class CSoundOutput;
class CrossfadeModel;
class DspFilter;
class MessageService;

class MainPlayer final : public MixHost, public DuckTarget {
public:
    struct Deps {
        Clock& clock;
        MessageService& messages;
        CSoundOutput& output;
        const CSongArray& songs;
        PlayQueue& queue;
        AppSettings& settings;
        CrossfadeModel& curves;
        MainPlayerView& view;
    };
    explicit MainPlayer(const Deps& deps);
    ~MainPlayer() override;
    MainPlayer(const MainPlayer&) = delete;
    MainPlayer& operator=(const MainPlayer&) = delete;

    // The transport bitmaps, as a press and a release of the left button.
    void PressPlay();
    void PressPause();
    void PressStop();
    void ReleaseStop();
    void PressSkip();
    void ReleaseSkip();

    void Play();
    void Pause();
    void Stop(bool byUser);
    bool StartMix();
    bool LoadNextSong() override;

    // Sliders.
    void OnPitchSlider(int position);
    void OnPanSlider(int position);
    void OnPositionTracking();          // the thumb is being dragged: stop following
    void OnPositionReleased(int ms);    // the thumb was let go: seek there
    void OnMixLengthSlider(int position);

    // The loop control's test, run by both deck timers on every tick: where a deck whose
    // song of durationMs has played positionMs goes back to, if anywhere.
    using LoopTest = std::function<std::optional<std::uint32_t>(std::uint32_t positionMs, std::uint32_t durationMs)>;
    void SetLoopTest(LoopTest test) { m_loopTest = std::move(test); }

    // What the analysis knows of a song file (its audible span, loudness and peak), none
    // while it is not analysed; asked for every song as it is taken off the play list.
    // The options SkipSilence and LevelLoudness decide what the player makes of it
    // (mixing/SongPlan.h).  Without a lookup every song plays as its file is.
    using AnalysisLookup = std::function<std::optional<AnalysisResult>(const QString& path)>;
    void SetAnalysisLookup(AnalysisLookup lookup) { m_analysis = std::move(lookup); }

    // The equalizer record sent to each deck as its song starts (and live to the
    // current deck while m_bEqLive); the DSP module likewise, each deck with its own
    // lane of it.  Setting no module takes the old one off both decks at once.
    void SetEqualizer(const EqualizerRecord& record);
    const EqualizerRecord& Equalizer() const { return m_eqRecord; }
    void SetDspFilter(DspFilter* filter);
    DspFilter* DspModule() const { return m_pDspModule; }

    CPlayerChannel& DeckChannel(Deck deck) { return deck == Deck::A ? m_deckA : m_deckB; }
    CPlayerChannel& CurrentChannel() { return DeckChannel(CurrentDeck()); }
    Deck CurrentDeck() const { return m_bCurrentDeckA ? Deck::A : Deck::B; }
    MixController& Mix() { return m_mix; }
    bool IsMixing() const { return m_mix.IsMixing(); }
    bool DeckTimerRunning(Deck deck) const { return (deck == Deck::A ? m_timerA : m_timerB) != 0; }
    const QString& NowPlayingName() const { return m_strNowPlayingName; }
    const QString& NowPlayingPath() const { return m_strNowPlayingPath; }
    // How many songs have started on the decks: a new number is a new track.
    int SongsStarted() const { return m_nSongsStarted; }

    // State shared with the rest of the main window.
    bool m_bCurrentDeckA = false;
    bool m_bPlayerOn = false;
    bool m_bPaused = false;
    bool m_bPlayLit = false;
    bool m_bPauseLit = false;
    bool m_bFollowPosition = true;
    bool m_bEqLive = false;
    int m_nCurrentSongId = -1;

    // MixHost
    bool IsCurrentDeckA() const override { return m_bCurrentDeckA; }
    bool PlayListEmpty() const override;
    std::optional<std::uint32_t> NextSongMs() override;
    void MixEnded() override;
    MixTempo TempoOfMixSongs() const override;
    void RandomFill() override;
    void SetDeckVolume(Deck deck, int volume) override;
    void StopDeck(Deck deck) override;
    int DeckSongRate(Deck deck) const override;
    void SetDeckFrequency(Deck deck, int hz) override;
    int DeckFrequency(Deck deck) const override;
    SongBeat DeckBeat(Deck deck) const override { return m_beats[size_t(deck)]; }
    std::optional<double> DeckPlayPosition(Deck deck) override;
    void SeekDeck(Deck deck, double seconds) override;
    void StopDeckTimer(Deck deck) override;
    void SetPauseLit(bool lit) override { m_bPauseLit = lit; }
    void ShowStatus(const QString& text, const FaderColors& colors) override { m_view.ShowStatus(text, colors); }

    // DuckTarget: what a sound effect lowers while it sounds.
    bool IsPlayerOn() const override { return m_bPlayerOn; }
    void SetCurrentDeckVolume(int volume) override { SetDeckVolume(CurrentDeck(), volume); }

private:
    struct TakenSong {
        QString path;
        std::uint32_t startPosition = 0; // ms, 0 when none
        const CSongRecord* song = nullptr;
        int id = -1;                     // the entry's song identifier
        SongPlan plan;                   // what the analysis options make of it
        SongBeat beat;                   // its tempo and grid, for beat matching
    };
    // Entry 0 of the play list resolved to a file; false when it has no text.
    bool TakeFront(TakenSong& taken) const;
    // The same past songs that are all silence, which are taken off the list quietly.
    bool TakeAudibleFront(TakenSong& taken);
    // Where the song on a deck plays from: a stored cue point, else its audible start.
    static std::uint32_t StartPositionOf(const TakenSong& taken);
    // Play: the front song on the deck that is not current, or a message saying why it
    // cannot be played.  False, and the player stopped, when nothing started.
    bool PlayFront();
    // Takes songs off the front of the play list until one starts on deck; entries
    // that cannot be played are skipped quietly.  An empty list is filled at random
    // when fillAtRandom is set (the mix), otherwise only with the random fill option.
    bool StartNextSong(Deck deck, bool fillAtRandom);
    void StartLoadedDeck(Deck deck, const TakenSong& taken);
    void RandomFillIfEmpty();
    void ResetPitch();
    void EmulateStopClick();
    void OnDeckPositioned(Deck deck);
    void OnDeckTimer(Deck deck);
    // Whole seconds the mix point is measured against: to the end of the deck's song,
    // which skipping silence puts at its audible end (the mix starts StartMixTime
    // before it).
    int MixRemaining(Deck deck, std::uint32_t lengthMs, std::uint32_t elapsedMs) const;
    int& RemainingSeen(Deck deck) { return m_nRemainingSeen[deck == Deck::A ? 0 : 1]; }
    void StartDeckTimer(Deck deck);
    void KillDeckTimer(Deck deck);
    void ShowStopped();
    void OnDeckEnded(Deck deck);
    // A deck whose song has played out: stopped, rewound, its timer killed.
    void StopEndedDeck(Deck deck);
    bool MainCardUsable() const;
    void OnCardLost();
    DspFilter* DspLane(Deck deck) const;
    const CPlayerChannel& DeckChannel(Deck deck) const { return deck == Deck::A ? m_deckA : m_deckB; }

    Clock& m_clock;
    MessageService& m_messages;
    CSoundOutput& m_output;
    const CSongArray& m_songs;
    PlayQueue& m_queue;
    AppSettings& m_settings;
    MainPlayerView& m_view;

    CPlayerChannel m_deckA;
    CPlayerChannel m_deckB;
    MixController m_mix;

    TimerId m_timerA = 0;
    TimerId m_timerB = 0;
    // Each deck's remaining whole seconds at its last tick or positioning.
    std::array<int, 2> m_nRemainingSeen {};
    // A next song ended inside its own mix-in and nothing could follow it: the player
    // stops once the outgoing song has faded out.
    bool m_bStopAfterMix = false;
    EqualizerRecord m_eqRecord {};
    DspFilter* m_pDspModule = nullptr;
    LoopTest m_loopTest;
    AnalysisLookup m_analysis;
    // The plan of each deck's song (deck A, deck B), set before the deck loads it: its
    // gain goes to the decoder as the song opens.
    std::array<SongPlan, 2> m_plans {};
    // The tempo and grid of each deck's song, set with its plan.
    std::array<SongBeat, 2> m_beats {};
    QString m_strDeckPath;
    QString m_strNowPlayingName;
    QString m_strNowPlayingPath;
    int m_nSongsStarted = 0;
};

// The status fader's three texts and colours (black, RGB(200, 200, 0), RGB(0, 220, 0)).
inline const QString kStatusPlaying = QStringLiteral("Playing");
inline const QString kStatusPaused = QStringLiteral("Paused");
inline const QString kStatusStopped = QStringLiteral("Stopped");
