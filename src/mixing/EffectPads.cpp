#include "mixing/EffectPads.h"

#include "audio/SoundBuffer.h"
#include "settings/AppSettings.h"

namespace {

bool validSlot(int slot)
{
    return slot >= 1 && slot <= EffectPads::kSlots;
}

} // namespace

EffectPads::EffectPads(const Deps& d)
    : m_settings(d.settings)
    , m_music(d.music)
    , m_channel(ChannelKind::Effect, d.clock, d.messages, d.output)
{
    m_channel.setEndAction([this] { StopEffect(); });
    // A card that stops taking audio never ends the effect: the music comes back now.
    m_channel.setCardLostAction([this] { StopEffect(); });
}

void EffectPads::Press(int slot)
{
    if (validSlot(slot))
        PlayEffect(EffectPath(slot)); // a copy: the slot may be reassigned while it plays
}

void EffectPads::PlayEffect(const QString& path)
{
    if (m_bEffectOn) {
        StopEffect();
        return;
    }
    if (!m_channel.Load(path))
        return;
    if (m_music.IsPlayerOn())
        m_music.SetCurrentDeckVolume(100 - static_cast<int>(std::min<std::uint32_t>(m_settings.Att, 100)));
    CStreamBuffer* buffer = m_channel.Buffer();
    buffer->SetVolume(100);
    // A new buffer is stopped at the effect's beginning.
    if (buffer->IsPlaying())
        m_channel.StartAt(0);
    else
        buffer->Play();
    m_bEffectOn = true;
}

void EffectPads::StopEffect()
{
    if (m_music.IsPlayerOn())
        m_music.SetCurrentDeckVolume(100);
    // Whatever became of the sample device since the effect started (the configuration
    // dialog replaced it, its card was lost), the effect is over: the next press plays.
    if (CStreamBuffer* buffer = m_channel.Buffer())
        buffer->Stop();
    m_bEffectOn = false;
}

bool EffectPads::AssignEffect(int slot, const QString& path)
{
    if (!validSlot(slot))
        return false;
    m_settings.effects[size_t(slot - 1)] = path;
    return true;
}

QString EffectPads::EffectPath(int slot) const
{
    return validSlot(slot) ? m_settings.effects[size_t(slot - 1)] : QString();
}
