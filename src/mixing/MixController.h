#pragma once
// The automatic mix: 142 steps, each reading one column of the crossfade panel's curve
// image and turning the lowest blue and red rows into the two decks' volumes.  The
// next song is started when the red curve is first met; the outgoing deck is stopped
// once its volume reaches 0.
//
// Thread: user-interface thread.  Its two timers (the mix step of m_nMixStep ms and the
// 500 ms "Mixing" flash) run there through the clock service.

#include "mixing/BeatLock.h"
#include "mixing/MixArithmetic.h"
#include "mixing/MixHost.h"
#include "mixing/PitchGlide.h"
#include "platform/Clock.h"

#include <optional>

struct AppSettings;
class CrossfadeModel;

class MixController {
public:
    // settings: AutoMix, PitchMatch, BeatMatch and StartMixTime are read here;
    // SetMixLength writes StartMixTime.  The step period starts from the stored
    // StartMixTime.
    MixController(CrossfadeModel& panel, Clock& clock, MixHost& host, AppSettings& settings);
    ~MixController();
    MixController(const MixController&) = delete;
    MixController& operator=(const MixController&) = delete;

    // Starts a mix now (Skip, Ctrl+Space, the automatic start).  Nothing when a mix
    // runs already; returns whether one was started.
    bool StartMix();
    // Ends a running mix at once (Stop by the user): both decks stop and return to full
    // volume, the status reads "Stopped", the progress line goes.
    void CancelMix();
    // The automatic start, on every tick of a deck's time display with the remaining
    // whole seconds of that deck's song, and those at its previous tick (or at its last
    // positioning, if it has not ticked since).  Mixes when the mix point is reached
    // (remaining equals StartMixTime, or was above it at the previous tick and is below
    // it now: a tick missed while the user-interface thread was held up; a seek past the
    // point is a positioning and does not count), no mix runs, AutoMix is on, the play
    // list is not empty and there is time for a mix: the next playable song lasts at
    // least as long as the mix.  A next song shorter than that would end inside its own
    // mix-in, barely heard; it is started directly when the current song ends instead
    // (the main player's song end).
    bool CheckAutoStart(int remainingSeconds, int previousSeconds);
    // The outgoing song ended before the next song came in (a mix started late, by
    // Skip or after a seek): the next song starts at once and the mix ends as an
    // ordinary one does.  False when no song could be started.
    bool CutToNextSong();
    // The mix-length slider moved (1..20): StartMixTime and the step period.
    void SetMixLength(int position);
    // Only the step period of a slider position, StartMixTime untouched (the slider
    // shown at start-up, which may hold a stored time outside its range at its end).
    void SetMixStepForPosition(int position);

    bool IsMixing() const { return m_bMixing; }
    // The next song has been started in this mix (the red curve was met).
    bool IncomingStarted() const { return m_bInSeen; }
    int MixStep() const { return m_nMixStep; }
    // How long a mix started now lasts: 142 steps.
    int MixDurationMs() const { return mix::kSteps * m_nMixStep; }
    int Column() const { return m_nColumn; }
    int OutLastVolume() const { return m_nOutLastVolume; }
    bool NextStarted() const { return m_bNextStarted; }
    int BpmDiff() const { return m_nBpmDiff; }
    bool PitchArmed() const { return m_bPitchArmed; }
    PitchGlide& Glide() { return m_glide; }
    const BeatLock& Lock() const { return m_beatLock; }

private:
    void MixTick();
    void FlashStatus();
    void EndMix();
    void ArmPitchMatch();
    void ApplyPitchMatch(Deck incoming);
    // Pitch matching with BeatMatch on: the incoming song at exactly the outgoing song's
    // tempo, on its beats where both have a grid (BeatLock), instead of 0.4 % per BPM.
    bool BeatMatching() const;
    bool StartIncoming();
    void stopTimers();
    void resetScan();
    void setVolume(Deck deck, int volume);
    // The deck that is not current, when it can hold a song: deck B only once a next
    // song has been started on it.
    std::optional<Deck> deckNotCurrent() const;

    CrossfadeModel& m_panel;
    Clock& m_clock;
    MixHost& m_host;
    AppSettings& m_settings;
    PitchGlide m_glide;
    BeatLock m_beatLock;

    TimerId m_stepTimer = 0;
    TimerId m_flashTimer = 0;
    MixTempo m_tempo;

    bool m_bMixing = false;
    int m_nMixStep;
    int m_nColumn = 0;
    int m_nOutRow = 0;
    int m_nInRow = 0;
    bool m_bOutSeen = false;
    bool m_bInSeen = false;
    bool m_bOutOnA = false;
    bool m_bInOnA = false;
    int m_nOutLastVolume = 100; // kept from mix to mix
    bool m_bNextStarted = false; // never cleared
    bool m_bFlash = false;
    bool m_bNoTimeForMix = false; // this mix point found the next song too short
    int m_nBpmDiff = 0;
    bool m_bPitchArmed = false;
};

// Colours of the status fader while playing and of the two "Mixing" flash states.
FaderColors statusColors();        // black, RGB(200, 200, 0), RGB(0, 220, 0)
FaderColors flashOffColors();      // black, RGB(255, 0, 0), RGB(0, 220, 0)
