#pragma once
// The music a sound effect lowers while it sounds (EffectPads): the main player's
// current deck, while the player is on.

class DuckTarget {
public:
    virtual ~DuckTarget() = default;
    // The main player has been started with Play and not stopped since.
    virtual bool IsPlayerOn() const = 0;
    virtual void SetCurrentDeckVolume(int volume) = 0;
};
