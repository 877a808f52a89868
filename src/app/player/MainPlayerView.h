#pragma once
// What the main player shows and asks of its window: the status fader, the time
// displays, the sliders, the transport pictures.  The main window implements it; the
// command-line renderer uses a view that shows nothing.

#include "mixing/MixHost.h"

#include <QString>

class CSongRecord;

enum class TransportButton { Play, Stop, Pause, Skip, Equalizer, Refresh };

class MainPlayerView {
public:
    virtual ~MainPlayerView() = default;

    virtual void ShowStatus(const QString& text, const FaderColors& colors) = 0;
    virtual void ShowElapsed(int minutes, int seconds, int hundredths) = 0;
    virtual void ShowRemaining(int minutes, int seconds, int hundredths) = 0;
    // The position slider 1009: its range (the song's length in ms) and its thumb.
    virtual void SetPositionRange(int maxMs) = 0;
    virtual void SetPosition(int ms) = 0;
    virtual void SetPitchPosition(int position) = 0;
    virtual void ShowPitch(double value) = 0;
    // Pitch, position and pan sliders.
    virtual void EnableDeckSliders(bool enable) = 0;
    virtual int PanPosition() const = 0;
    // The up or down picture of a transport bitmap.
    virtual void ShowButton(TransportButton button, bool down) = 0;
    // The library list has a first row.
    virtual bool LibraryHasRows() const = 0;
    // A song started on a deck: the played list logs it.  song is null for a file that
    // is not in the library.
    virtual void SongStarted(const CSongRecord* song, const QString& path) = 0;
    // The player stopped: no song plays on either deck any more.
    virtual void PlayerStopped() { }
    // The user answered Yes to assigning a sound card: the configuration dialog.
    virtual void OpenConfiguration() = 0;
};

// Shows nothing; for running the player without a window.
class NullPlayerView : public MainPlayerView {
public:
    void ShowStatus(const QString&, const FaderColors&) override { }
    void ShowElapsed(int, int, int) override { }
    void ShowRemaining(int, int, int) override { }
    void SetPositionRange(int) override { }
    void SetPosition(int) override { }
    void SetPitchPosition(int) override { }
    void ShowPitch(double) override { }
    void EnableDeckSliders(bool) override { }
    int PanPosition() const override { return 100; }
    void ShowButton(TransportButton, bool) override { }
    bool LibraryHasRows() const override { return false; }
    void SongStarted(const CSongRecord*, const QString&) override { }
    void OpenConfiguration() override { }
};
