#include "audio/PlayerChannel.h"

#include "audio/SongDecoder.h"
#include "audio/SoundBuffer.h"
#include "platform/Clock.h"

#include <algorithm>

ChannelTraits channelTraits(ChannelKind kind)
{
    switch (kind) {
    case ChannelKind::DeckA:
        return { "deck A", CSoundOutput::Slot::DeckA, true };
    case ChannelKind::DeckB:
        return { "deck B", CSoundOutput::Slot::DeckB, true };
    case ChannelKind::Headphone:
        return { "headphone", CSoundOutput::Slot::Headphone, false };
    case ChannelKind::Effect:
        break;
    }
    return { "effect", CSoundOutput::Slot::Sample, false };
}

CPlayerChannel::CPlayerChannel(ChannelKind kind, Clock& clock, MessageService& messages, CSoundOutput& output)
    : m_kind(kind)
    , m_traits(channelTraits(kind))
    , m_clock(clock)
    , m_messages(messages)
    , m_output(output)
{
}

CPlayerChannel::~CPlayerChannel()
{
    m_alive.reset();
    unload();
}

void CPlayerChannel::unload()
{
    if (m_pBuffer)
        m_pBuffer->Stop();
    // Joined before anything it uses is freed; never under the lock, which it may be
    // waiting for.
    if (m_pWorker) {
        m_pWorker->stop();
        m_pWorker.reset();
    }
    m_bLoaded = false;
    ++m_nPosition; // an end posted for the old song is void
    m_pBuffer.reset();
    m_pDecoder.reset();
    m_scratch = {};
    m_nPlayed = 0;
    m_nDuration = 0;
}

bool CPlayerChannel::Open(const QString& path)
{
    unload();

    std::unique_ptr<SongDecoder> decoder = openSongDecoder(path, m_messages);
    CSoundDevice* device = m_output.device(m_traits.slot);
    if (!decoder->IsOpen() || !device)
        return false;
    if (m_shaping) {
        const Shaping shaping = m_shaping();
        decoder->SetGain(shaping.gain);
        decoder->SetEqualizer(shaping.equalizer);
        decoder->SetDspFilter(shaping.filter);
    }
    const PcmFormat format = *decoder->GetFormat();
    const PcmBytes chunk = kChunkBlocks * decoder->GetBlockSize();
    // One second, but never less than three chunks: at 8 kHz a second holds fewer than
    // the two free chunks a tick waits for, and the song would stall after its first.
    const PcmBytes size = std::max(format.bytesPerSecond(), 3 * chunk);
    auto buffer = std::make_unique<CStreamBuffer>(*device, format, size);
    if (!buffer->IsCreated())
        return false;
    if (m_traits.startsSilent)
        buffer->SetVolume(0);

    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pDecoder = std::move(decoder);
        m_pBuffer = std::move(buffer);
        m_nDuration = m_pDecoder->GetDurationMs();
        m_nSongRate = format.rate;
        m_nChunk = chunk;
        m_scratch.assign(chunk, 0);
    }
    StartAt(0);
    m_bLoaded = true;
    return true;
}

bool CPlayerChannel::Load(const QString& path)
{
    if (!Open(path))
        return false;
    if (m_loaded)
        m_loaded(m_nDuration);
    return true;
}

void CPlayerChannel::StartAt(std::uint32_t ms)
{
    if (!m_pDecoder)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool wasPlaying = m_pBuffer->IsPlaying();
        m_pBuffer->Stop();
        primeAt(m_pDecoder->MsToBytes(std::min(ms, m_nDuration.load())));
        m_bEndPosted = false;
        m_bLossPosted = false;
        m_nStalledTicks = 0;
        ++m_nPosition;
        if (wasPlaying)
            m_pBuffer->Play();
    }
    // After the lock: a virtual clock runs the first tick inside startWorker.
    startWorker();
    if (m_positioned)
        m_positioned();
}

void CPlayerChannel::primeAt(SongBytes position)
{
    const PcmBytes startSkip = m_pDecoder->SeekToByte(position);
    m_pDecoder->ReadBlocks(m_scratch.data(), kChunkBlocks);
    // The bytes and the level they were decoded at go in together, while stopped.
    m_pBuffer->SetMakeupGain(m_pDecoder->Headroom());
    m_pBuffer->Prime(m_nChunk, m_scratch.data());
    m_pBuffer->SetPlayCursor(m_pBuffer->GetPlayCursor() + startSkip);
    m_nPlayed = position;
}

void CPlayerChannel::startWorker()
{
    if (!m_pWorker)
        m_pWorker = m_clock.startWorker(m_traits.workerName, kTickMs, [this] { Feed(); }, WorkerPriority::AboveNormal);
}

void CPlayerChannel::Feed()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pBuffer)
        return;
    const PcmBytes consumed = m_pBuffer->ConsumedBytes();
    watchCard(consumed);
    account(consumed);

    if (m_pBuffer->FreeBytes() > 2 * m_nChunk) {
        // Decoded straight into the ring, one region or two where it wraps.
        LockRegions regions;
        if (m_pBuffer->Lock(m_nChunk, regions)) {
            m_pDecoder->ReadBytes(regions.first, regions.firstBytes);
            if (regions.secondBytes > 0)
                m_pDecoder->ReadBytes(regions.second, regions.secondBytes);
            m_pBuffer->Unlock(regions);
        }
    }
}

SongBytes CPlayerChannel::PlayPosition()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pBuffer || !m_pDecoder)
        return m_nPlayed;
    // As ConsumedBytes counts it, without taking it: the worker's next tick still does.
    const PcmBytes cursor = m_pBuffer->GetPlayCursor();
    const PcmBytes last = m_pBuffer->LastPlayCursor();
    const PcmBytes since = cursor >= last ? cursor - last : cursor + m_pBuffer->Size() - last;
    return std::min<SongBytes>(m_nPlayed + since, m_pDecoder->SongEnd());
}

void CPlayerChannel::account(PcmBytes consumed)
{
    // The end is judged by the audio itself: due once the card has taken the song's last
    // sample, and not a moment later, so that the next song can follow without a gap.
    // (Judged by a share of the song's length instead, it came 0.5 % late.)
    const SongBytes end = m_pDecoder->SongEnd();
    SongBytes played = m_nPlayed + consumed;
    if (played >= end) {
        played = end;
        if (consumed > 0 && !m_bEndPosted)
            endFound();
    }
    m_nPlayed = played;
}

void CPlayerChannel::endFound()
{
    m_bEndPosted = true;
    postToUi(&CPlayerChannel::m_endAction);
}

void CPlayerChannel::watchCard(PcmBytes consumed)
{
    // Worker thread, under the lock.  A card that stopped taking audio leaves a playing
    // buffer where it is: without this the song would never end and the deck would
    // show "Playing" for ever.
    const bool playing = m_pBuffer->IsPlaying();
    m_nStalledTicks = (playing && consumed == 0) ? m_nStalledTicks + 1 : 0;
    if (!playing || m_bLossPosted)
        return;
    if (m_pBuffer->CardFailed() || m_nStalledTicks * kTickMs >= kStalledMs) {
        m_bLossPosted = true;
        postToUi(&CPlayerChannel::m_cardLost);
    }
}

void CPlayerChannel::postToUi(std::function<void()> CPlayerChannel::*action)
{
    // Worker thread, under the lock: hand over and go on.  A StartAt or Open before it
    // runs makes it void.
    const std::uint32_t position = m_nPosition;
    m_clock.post([this, alive = std::weak_ptr<int>(m_alive), position, action] {
        // User-interface thread, where the channel is destroyed: no race with the check.
        if (alive.expired() || m_nPosition != position)
            return;
        if (this->*action)
            (this->*action)();
    });
}

void CPlayerChannel::SetEqualizer(const EqualizerRecord& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pDecoder)
        return;
    const float headroom = m_pDecoder->Headroom();
    m_pDecoder->SetEqualizer(record);
    if (m_pDecoder->Headroom() == headroom)
        return; // the new sound follows what is buffered, as decoded
    // What is buffered was decoded at the old level, which the new makeup gain would
    // get wrong: it is decoded again from the sample the card has reached, so the change
    // is heard at once and seamlessly (the cursor moves to the same sample).
    const bool wasPlaying = m_pBuffer->IsPlaying();
    m_pBuffer->Stop();
    account(m_pBuffer->ConsumedBytes());
    if (m_nPlayed < m_pDecoder->SongEnd())
        primeAt(m_nPlayed);
    else
        m_pBuffer->SetMakeupGain(m_pDecoder->Headroom()); // only silence is left
    if (wasPlaying)
        m_pBuffer->Play();
}

void CPlayerChannel::SetDspFilter(DspFilter* filter)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pDecoder)
        m_pDecoder->SetDspFilter(filter);
}
