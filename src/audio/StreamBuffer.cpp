#include "audio/SoundBuffer.h"

#include "audio/SoundDevice.h"
#include "audio/Voice.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cstring>

CStreamBuffer::CStreamBuffer(CSoundDevice& device, const PcmFormat& format, PcmBytes size)
    : CSoundBuffer(device.messages())
{
    m_bStreaming = true;
    Create(device, format, true, size);
    Reset();
}

void CStreamBuffer::publish(PcmBytes cursor, PcmBytes readable)
{
    // The mixer starts a card-rate stage afresh when it sees the move: a converter must
    // be ready for it (this may take a few milliseconds when the last one is spent).
    if (m_pVoice->rateStage)
        m_pVoice->rateStage->prepare();
    // The serial first: a mixing pass that read the old state then sees its advance is
    // stale and drops it instead of overwriting this position.
    m_pVoice->seekSerial.fetch_add(1);
    m_pVoice->state.store(Voice::pack(cursor, readable));
}

void CStreamBuffer::Reset()
{
    if (!m_bCreated)
        return;
    Stop();
    Clear();
    m_nWriteCursor = 0;
    SetPlayCursor(0);
}

bool CStreamBuffer::Lock(PcmBytes n, LockRegions& regions)
{
    if (!m_bCreated)
        return false;
    if (m_nSize < n)
        m_messages.inform(QStringLiteral("Buffer is too small"));
    if (m_nWriteCursor == m_nSize)
        m_nWriteCursor = 0;
    if (!LockRange(m_nWriteCursor, n, regions)) {
        m_messages.inform(QStringLiteral("Could not lock the sound buffer"));
        return false;
    }
    return true;
}

void CStreamBuffer::Unlock(const LockRegions& regions)
{
    if (!m_bCreated)
        return;
    if (!UnlockRange(regions)) {
        m_messages.inform(QStringLiteral("Could not unlock buffer"));
        return;
    }
    if (regions.secondBytes > 0)
        m_nWriteCursor = regions.secondBytes;
    else
        m_nWriteCursor += regions.firstBytes;
    // Only now may the mixer read the new bytes.  The cursor half is the mixer's to move.
    std::uint64_t s = m_pVoice->state.load();
    while (!m_pVoice->state.compare_exchange_weak(
        s, Voice::pack(Voice::cursorOf(s), std::min(Voice::readableOf(s) + regions.total(), m_nSize)))) {
    }
}

void CStreamBuffer::Write(PcmBytes n, const void* data)
{
    LockRegions regions;
    if (!Lock(n, regions))
        return;
    const auto* src = static_cast<const std::uint8_t*>(data);
    std::memcpy(regions.first, src, regions.firstBytes);
    if (regions.secondBytes > 0)
        std::memcpy(regions.second, src + regions.firstBytes, regions.secondBytes);
    Unlock(regions);
}

void CStreamBuffer::Prime(PcmBytes n, const void* data)
{
    if (!m_bCreated)
        return;
    const bool wasPlaying = IsPlaying();
    if (wasPlaying)
        Stop();
    const PcmBytes cursor = GetPlayCursor();
    m_nWriteCursor = cursor;
    m_nLastPlayCursor = cursor;
    publish(cursor, 0); // what lay ahead of the cursor is replaced by data
    Write(n, data);
    if (wasPlaying)
        Play();
}

PcmBytes CStreamBuffer::FreeBytes() const
{
    if (!m_bCreated)
        return 0;
    // The same as measuring from the write cursor to the play cursor (the whole buffer
    // when they meet), except that a full buffer has nothing free.
    return m_nSize - Voice::readableOf(m_pVoice->state.load());
}

void CStreamBuffer::SetPlayCursor(PcmBytes pos)
{
    if (!m_bCreated)
        return;
    pos %= m_nSize;
    pos -= pos % m_format.blockAlign(); // the mixer plays whole frames
    m_nLastPlayCursor = pos;
    const PcmBytes write = m_nWriteCursor % m_nSize;
    publish(pos, (write + m_nSize - pos) % m_nSize);
}

PcmBytes CStreamBuffer::ConsumedBytes()
{
    if (!m_bCreated)
        return 0;
    const PcmBytes cursor = GetPlayCursor();
    const PcmBytes consumed = cursor >= m_nLastPlayCursor ? cursor - m_nLastPlayCursor : cursor + m_nSize - m_nLastPlayCursor;
    m_nLastPlayCursor = cursor;
    return consumed;
}
