/*
 * Plays a block of PCM through a Voice that the card's mixer reads. Create makes the voice,
 * attaches it to the mixer and holds on to the card; release undoes this, and runs at the start of
 * every Create and on destruction. In between, the setters put their values into the voice's
 * atomics, so they take no lock against the mixer, while the sample bytes are reached through
 * LockRange.
 */
#include "audio/SoundBuffer.h"

#include "audio/SoundCard.h"
#include "audio/SoundDevice.h"
#include "audio/Voice.h"
#include "platform/Messages.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace {
// DirectSound's frequency range; anything else is refused.
constexpr std::uint32_t kMinFrequency = 100;
constexpr std::uint32_t kMaxFrequency = 200000;
} // namespace

CSoundBuffer::CSoundBuffer(MessageService& messages)
    : m_messages(messages)
{
}

CSoundBuffer::~CSoundBuffer()
{
    release();
}

void CSoundBuffer::release()
{
    if (!m_pVoice)
        return;
    // The order matters: Stop needs the card and m_bCreated still set, the voice must leave the
    // mixer before it is deleted, and the card is let go last because it owns that mixer.
    Stop();
    m_card->mixer().detach(m_pVoice);
    delete m_pVoice;
    m_pVoice = nullptr;
    m_card.reset();
    m_bCreated = false;
}

bool CSoundBuffer::Create(CSoundDevice& device, const PcmFormat& format, bool looping, PcmBytes size)
{
    release();
    m_nSize = size;
    m_format = format;
    m_bLooping = looping;
    if (!device.IsOk() || !device.card())
        return false;
    // The voice stays in a unique_ptr until the mixer has accepted it, so a refusal on any ground
    // frees it and leaves m_pVoice null.
    auto voice = format.isValid() && size > 0 ? std::make_unique<Voice>(format, size, looping, m_bStreaming,
                                                                                    device.card()->mixer().format().rate)
                                                          : nullptr;
    if (!voice || !voice->resampler || !device.card()->mixer().attach(voice.get())) {
        m_messages.inform(QStringLiteral("Error creating sound buffer"));
        return false;
    }
    m_card = device.card();
    m_pVoice = voice.release();
    m_bCreated = true;
    // A new buffer plays at full volume, centred, at its own rate.
    m_nVolume = 100;
    m_nPan = 0;
    m_nVolumeDb = 0;
    m_nPanDb = 0;
    return true;
}

void CSoundBuffer::Clear()
{
    if (!m_bCreated) {
        m_messages.inform(QStringLiteral("Buffer not initialized"));
        return;
    }
    LockRegions regions;
    // A lock of the full size from offset 0 cannot wrap, so the first region is the whole buffer
    // and the second needs no filling.
    if (!LockRange(0, m_nSize, regions)) {
        m_messages.inform(QStringLiteral("Error accessing buffer"));
        return;
    }
    std::memset(regions.first, m_format.bits == 16 ? 0 : 0x80, regions.firstBytes);
    if (!UnlockRange(regions))
        m_messages.inform(QStringLiteral("Error unlocking buffer"));
}

void CSoundBuffer::Play()
{
    if (!m_bCreated)
        return;
    if (m_card->failed()) {
        // The card is gone: like a lost buffer, restarted, but nothing will be heard.
        qDebug() << "DSERR_BUFFERLOST";
    }
    m_pVoice->playing.store(true);
}

void CSoundBuffer::Stop()
{
    if (!m_bCreated)
        return;
    // Clearing the flag comes before the wait: the wait lets a mixer pass already under way
    // finish, and the flag keeps the next one off this voice. Callers rely on this to rewrite or
    // free the bytes.
    m_pVoice->playing.store(false);
    m_card->mixer().waitForPass();
}

bool CSoundBuffer::CardFailed() const
{
    return m_card && m_card->failed();
}

bool CSoundBuffer::IsPlaying() const
{
    return m_bCreated && m_pVoice->playing.load();
}

PcmBytes CSoundBuffer::GetPlayCursor() const
{
    return m_bCreated ? Voice::cursorOf(m_pVoice->state.load()) : 0;
}

void CSoundBuffer::SetVolume(int volume)
{
    if (!m_bCreated)
        return;
    // The clamped value is what Volume() reports later: 150 is kept as 100 and -5 as 0. Relaxed
    // order is enough, as the mixer needs no other data to go with this number.
    m_nVolume = std::clamp(volume, 0, 100);
    m_nVolumeDb = volumeToHundredthsDb(m_nVolume);
    m_pVoice->volumeDb.store(m_nVolumeDb, std::memory_order_relaxed);
}

void CSoundBuffer::SetPan(int pan)
{
    if (!m_bCreated)
        return;
    m_nPan = std::clamp(pan, -100, 100);
    m_nPanDb = panToHundredthsDb(m_nPan);
    m_pVoice->panDb.store(m_nPanDb, std::memory_order_relaxed);
}

void CSoundBuffer::SetFrequency(std::uint32_t hz)
{
    if (!m_bCreated)
        return;
    // Zero is replaced before the range check, so the format's own rate has to pass that check
    // too.
    if (hz == 0)
        hz = m_format.rate;
    if (hz < kMinFrequency || hz > kMaxFrequency) {
        qDebug() << "DSERR_INVALIDPARAM";
        return;
    }
    m_pVoice->frequency.store(hz, std::memory_order_relaxed);
}

void CSoundBuffer::SetMakeupGain(float factor)
{
    if (m_bCreated)
        m_pVoice->makeup.store(factor, std::memory_order_relaxed);
}

float CSoundBuffer::MakeupGain() const
{
    return m_bCreated ? m_pVoice->makeup.load(std::memory_order_relaxed) : 1.0f;
}

std::uint32_t CSoundBuffer::Frequency() const
{
    return m_bCreated ? m_pVoice->frequency.load(std::memory_order_relaxed) : m_format.rate;
}

bool CSoundBuffer::LockRange(PcmBytes offset, PcmBytes n, LockRegions& out)
{
    // Refusing a size of 0 also protects the modulo below from dividing by zero.
    if (!m_bCreated || n > m_nSize || m_nSize == 0)
        return false;
    // For a size of 1000, offset 1900 and n 300, the offset becomes 900: the first region has 100
    // bytes from 900, the second 200 bytes from the start. Since n is at most the size, the two
    // never overlap.
    offset %= m_nSize;
    std::uint8_t* base = m_pVoice->bytes.get();
    out.first = base + offset;
    out.firstBytes = std::min(n, m_nSize - offset);
    out.secondBytes = n - out.firstBytes;
    out.second = out.secondBytes > 0 ? base : nullptr;
    return true;
}

bool CSoundBuffer::UnlockRange(const LockRegions& regions)
{
    if (!m_bCreated)
        return false;
    const std::uint8_t* base = m_pVoice->bytes.get();
    const auto inside = [&](const std::uint8_t* p, PcmBytes n) {
        // An empty region passes whatever its pointer, since the second one is null when the lock
        // did not wrap. The pointer is checked against both ends before the subtraction, so the
        // room left cannot come out negative.
        return n == 0 || (p >= base && p <= base + m_nSize && n <= PcmBytes(base + m_nSize - p));
    };
    return inside(regions.first, regions.firstBytes) && inside(regions.second, regions.secondBytes)
        && regions.total() <= m_nSize;
}
