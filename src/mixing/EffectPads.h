#pragma once
// The sound-effect pads: sixteen slots, each holding one MP3 file, played on the effect
// channel (the main card's "Sample" device) over the music.  While an effect sounds the
// main player's current deck is lowered by Att (0..100, the duck slider); a press of any
// pad while an effect sounds only stops it.  UI-free: the main window turns its buttons'
// clicks and drops into Press and AssignEffect and shows each slot's path as the pad's
// tooltip.
//
// The slots' paths and Att are AppSettings fields: stored at close, read at start-up.
//
// Thread: user-interface thread.  The effect's end arrives through the clock's post.

#include "audio/PlayerChannel.h"
#include "mixing/DuckTarget.h"

#include <QString>

struct AppSettings;
class Clock;
class MessageService;

class EffectPads {
public:
    static constexpr int kSlots = 16;

    struct Deps {
        Clock& clock;
        MessageService& messages;
        CSoundOutput& output;
        AppSettings& settings;
        DuckTarget& music;
    };
    explicit EffectPads(const Deps& deps);
    EffectPads(const EffectPads&) = delete;
    EffectPads& operator=(const EffectPads&) = delete;

    // Pad slot (1..16) clicked: its file plays, or the sounding effect stops.
    void Press(int slot);
    // Stops a sounding effect; otherwise plays the file at path.  A slot that holds
    // "Empty", a file that cannot be opened or a missing sample device: nothing happens.
    void PlayEffect(const QString& path);
    // The effect stops and the current deck is back at full volume.  Also the effect's end.
    void StopEffect();
    // A library song dropped on pad slot (1..16).  False for another slot.
    bool AssignEffect(int slot, const QString& path);

    // The path a slot (1..16) holds, "Empty" when none; an empty string for another slot.
    QString EffectPath(int slot) const;
    bool IsEffectOn() const { return m_bEffectOn; }
    CPlayerChannel& Channel() { return m_channel; }

private:
    AppSettings& m_settings;
    DuckTarget& m_music;
    CPlayerChannel m_channel;
    bool m_bEffectOn = false;
};
