#include "audio/KeyLockStage.h"

#include "audio/SongDecoder.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using RubberBand::RubberBandStretcher;

// Most frames handed to the stretcher at once; set as its maximum process size, so
// that it never grows its buffers while a song plays.
constexpr PcmFrames kFeedFrames = 1024;
// Output frames taken from the stretcher at once.
constexpr PcmFrames kOutFrames = 4096;
// Decoded frames kept behind the decoder's position: the stretcher reads some 2000
// frames beyond what it has put out, and a crossfade 256 more.
constexpr PcmFrames kHistoryFrames = 32768;
// Feeds without output after which the stretcher counts as stuck (never seen): the
// rest of the read is silence rather than a hang of the deck's worker.
constexpr int kMaxFeedsPerPull = 64;

RubberBandStretcher::Options stretcherOptions(int channels)
{
    // The R3 engine with its short window, in real-time mode, chosen by measuring a kick
    // drum, a held tone and a drum loop at 4 %, and the beat-matched mix's kicks:
    //   R3, short window: kicks within 1 ms of their place, a steady tone, the level kept;
    //     about 5 % of one core for a stereo song (bench/audio_mix_callback.cpp);
    //   R3, standard window: the same at twice the cost, and a 2 ms longer start;
    //   R2 (cheaper by a sixth): with phases reset at every transient a held tone wavers
    //     by up to 5 % one period in eight; reset above the bass only, a kick comes up
    //     to 13 ms late; never reset, a drum loop loses 0.6 dB and a mix's kicks drift
    //     20 ms apart.
    // Pitch "high speed": its resampler works from a fixed table instead of working out
    // each output sample's filter (two key-locked decks at 4 %: 9 % of one core against
    // 12 % with "high consistency").  Glides on one side of the song's own speed stay
    // smooth; a change across it would jump, so Read takes the stage out and back in
    // there.  No threads of its own: the deck's worker is its thread.
    RubberBandStretcher::Options options = RubberBandStretcher::OptionProcessRealTime
        | RubberBandStretcher::OptionEngineFiner | RubberBandStretcher::OptionWindowShort
        | RubberBandStretcher::OptionPitchHighSpeed | RubberBandStretcher::OptionThreadingNever;
    // Both channels kept in step: the centre of a dance mix (kick, bass, voice) stays in
    // one piece.
    if (channels == 2)
        options |= RubberBandStretcher::OptionChannelsTogether;
    return options;
}

std::int16_t toSample(float x)
{
    const float v = std::clamp(x * 32768.0f, -32768.0f, 32767.0f);
    return static_cast<std::int16_t>(std::lrint(v));
}

} // namespace

KeyLockStage::KeyLockStage(SongDecoder& decoder, const PcmFormat& format)
    : m_decoder(decoder)
    , m_format(format)
    , m_channels(format.channels)
    , m_stretcher(std::make_unique<RubberBandStretcher>(format.rate, std::size_t(format.channels),
                                                        stretcherOptions(format.channels), 1.0, 1.0))
    , m_history(std::size_t(kHistoryFrames) * format.channels)
    , m_inPlanes(std::size_t(kFeedFrames) * format.channels)
    , m_outPlanes(std::size_t(kOutFrames) * format.channels)
    , m_pcm(std::size_t(kFeedFrames) * format.channels)
    , m_skipped(std::size_t(kFeedFrames) * format.channels)
    , m_fade(std::size_t(kFadeFrames) * format.channels)
{
    m_stretcher->setMaxProcessSize(kFeedFrames);
}

KeyLockStage::~KeyLockStage() = default;

double KeyLockStage::PitchScale(std::uint32_t rate, std::uint32_t hz)
{
    if (rate == 0 || hz == 0)
        return 1.0;
    const double speed = std::clamp(double(hz) / double(rate), kMinSpeed, kMaxSpeed);
    return 1.0 / speed;
}

PcmBytes KeyLockStage::SeekToByte(SongBytes position, std::uint32_t hz)
{
    const PcmBytes align = m_format.blockAlign();
    m_fadeLeft = 0;
    m_outQueued = 0;
    if (hz == 0 || hz == m_format.rate) {
        // The decoder's own seek, lead-in and all: what a deck without key lock plays.
        m_stretching = false;
        const PcmBytes skip = m_decoder.SeekToByte(position);
        const Frame at = Frame(std::min(position, m_decoder.SongEnd()) / align);
        m_in = m_out = at - Frame(skip / align);
        m_historyFrames = 0;
        return skip;
    }
    Frame at = Frame(position / align);
    restartStretcher(PitchScale(m_format.rate, hz));
    seekInput(m_feed + at);
    at = std::min(at, Frame(m_decoder.SongEnd() / align));
    m_feed += at;
    m_out = at;
    m_stretching = true;
    return 0;
}

void KeyLockStage::Adopt(std::int64_t position)
{
    m_stretching = false;
    m_fadeLeft = 0;
    m_outQueued = 0;
    m_in = m_out = position;
    m_historyFrames = 0;
}

void KeyLockStage::Read(void* destination, PcmBytes bytes, std::uint32_t hz)
{
    const PcmFrames n = bytes / m_format.blockAlign();
    auto* out = static_cast<std::int16_t*>(destination);
    // A switch waits for the crossfade of the one before to end (a few ms).
    const bool stretch = hz != 0 && hz != m_format.rate;
    const double pitch = stretch ? PitchScale(m_format.rate, hz) : 1.0;
    // The fast pitch shifter resamples on one side of the stretch for pitches above 1
    // and on the other below; going from one to the other inside it is a jump.  A speed
    // that crosses the song's own goes out through the pass-through and back in.
    const bool crossing = m_stretching && stretch && (pitch > 1.0) != (m_pitch > 1.0);
    if (m_fadeLeft == 0) {
        if (stretch && !m_stretching)
            engage(pitch);
        else if ((!stretch || crossing) && m_stretching)
            disengage();
    }
    if (m_stretching) {
        if (pitch != m_pitch && !crossing) {
            m_stretcher->setPitchScale(pitch);
            m_pitch = pitch;
        }
        renderStretched(out, n);
    } else {
        fetch(m_out, n, out);
    }
    if (m_fadeLeft > 0)
        crossfade(out, n);
    m_out += n;
}

void KeyLockStage::engage(double pitch)
{
    // The pass-through's frames where the stretcher's output begins, to fade from.
    fetch(m_out, kFadeFrames, m_fade.data());
    restartStretcher(pitch);
    m_feed += m_out;
    reachInput(m_feed);
    m_fadeAt = m_out;
    m_fadeLeft = kFadeFrames;
    m_stretching = true;
}

void KeyLockStage::disengage()
{
    // The stretcher's frames where the pass-through takes over, to fade from; the
    // pass-through then replays from the history what the stretcher has read ahead.
    renderStretched(m_fade.data(), kFadeFrames);
    m_stretching = false;
    reachInput(m_out);
    m_fadeAt = m_out;
    m_fadeLeft = kFadeFrames;
}

void KeyLockStage::restartStretcher(double pitch)
{
    // Leaves m_feed at minus the start pad, for the caller to add the start position.
    m_stretcher->reset();
    m_stretcher->setPitchScale(pitch);
    m_pitch = pitch;
    m_feed = -Frame(m_stretcher->getPreferredStartPad());
    m_drop = PcmFrames(m_stretcher->getStartDelay());
    m_outAt = 0;
    m_outQueued = 0;
}

void KeyLockStage::reachInput(Frame from)
{
    // Frames before the history are only known when they lie before the song (silence).
    if (from < historyStart() && historyStart() > 0)
        seekInput(from);
}

void KeyLockStage::seekInput(Frame from)
{
    const PcmBytes align = m_format.blockAlign();
    const Frame target = std::max<Frame>(from, 0);
    const PcmBytes skip = m_decoder.SeekToByte(SongBytes(target) * align);
    const Frame at = std::min(target, Frame(m_decoder.SongEnd() / align));
    m_in = at - Frame(skip / align);
    m_historyFrames = 0;
}

void KeyLockStage::fetch(Frame from, PcmFrames n, std::int16_t* out)
{
    const std::size_t channels = std::size_t(m_channels);
    PcmFrames done = 0;
    while (done < n) {
        const Frame p = from + Frame(done);
        const PcmFrames left = n - done;
        std::int16_t* dst = out + std::size_t(done) * channels;
        if (p < historyStart()) {
            // Before the song: silence (reachInput saw to it that nothing else lies here).
            const auto k = PcmFrames(std::min<Frame>(historyStart() - p, left));
            std::memset(dst, 0, std::size_t(k) * channels * sizeof *dst);
            done += k;
        } else if (p < m_in) {
            const auto k = PcmFrames(std::min<Frame>(m_in - p, left));
            for (PcmFrames i = 0; i < k;) {
                const PcmFrames slot = historySlot(p + Frame(i));
                const PcmFrames run = std::min(k - i, kHistoryFrames - slot);
                std::memcpy(dst + std::size_t(i) * channels, m_history.data() + std::size_t(slot) * channels,
                            std::size_t(run) * channels * sizeof *dst);
                i += run;
            }
            done += k;
        } else if (p > m_in) {
            // Ahead of the decoder (the lead-in of a seek): decoded and passed over.
            const auto k = PcmFrames(std::min<Frame>(p - m_in, kFeedFrames));
            readDecoder(m_skipped.data(), k);
        } else {
            readDecoder(dst, left);
            done = n;
        }
    }
}

PcmFrames KeyLockStage::historySlot(Frame p)
{
    // Positions before the song are negative: taken modulo upwards.
    const Frame size = Frame(kHistoryFrames);
    return PcmFrames(((p % size) + size) % size);
}

void KeyLockStage::readDecoder(std::int16_t* out, PcmFrames n)
{
    const std::size_t channels = std::size_t(m_channels);
    m_decoder.ReadBytes(out, n * m_format.blockAlign());
    // Kept: the last kHistoryFrames of them at most.
    const PcmFrames keep = std::min(n, kHistoryFrames);
    const std::int16_t* src = out + std::size_t(n - keep) * channels;
    const Frame first = m_in + Frame(n - keep);
    for (PcmFrames i = 0; i < keep;) {
        const PcmFrames slot = historySlot(first + Frame(i));
        const PcmFrames run = std::min(keep - i, kHistoryFrames - slot);
        std::memcpy(m_history.data() + std::size_t(slot) * channels, src + std::size_t(i) * channels,
                    std::size_t(run) * channels * sizeof *src);
        i += run;
    }
    m_in += n;
    m_historyFrames = std::min(kHistoryFrames, m_historyFrames + n);
}

void KeyLockStage::renderStretched(std::int16_t* out, PcmFrames n)
{
    const std::size_t channels = std::size_t(m_channels);
    PcmFrames done = 0;
    while (done < n) {
        if (m_outQueued == 0) {
            pullStretcher();
            if (m_outQueued == 0) {
                std::memset(out + std::size_t(done) * channels, 0, std::size_t(n - done) * channels * sizeof *out);
                return;
            }
        }
        const PcmFrames k = std::min(n - done, m_outQueued);
        for (std::size_t c = 0; c < channels; ++c) {
            const float* plane = m_outPlanes.data() + c * kOutFrames + m_outAt;
            std::int16_t* dst = out + std::size_t(done) * channels + c;
            for (PcmFrames i = 0; i < k; ++i)
                dst[std::size_t(i) * channels] = toSample(plane[i]);
        }
        m_outAt += k;
        m_outQueued -= k;
        done += k;
    }
}

void KeyLockStage::pullStretcher()
{
    const std::size_t channels = std::size_t(m_channels);
    float* inPtrs[2] = { m_inPlanes.data(), m_inPlanes.data() + (channels > 1 ? kFeedFrames : 0) };
    float* outPtrs[2] = { m_outPlanes.data(), m_outPlanes.data() + (channels > 1 ? kOutFrames : 0) };
    for (int feeds = 0; m_outQueued == 0 && feeds < kMaxFeedsPerPull;) {
        if (const int available = m_stretcher->available(); available > 0) {
            const auto got = PcmFrames(m_stretcher->retrieve(outPtrs, std::min<std::size_t>(available, kOutFrames)));
            const PcmFrames dropped = std::min(m_drop, got);
            m_drop -= dropped;
            m_outAt = dropped;
            m_outQueued = got - dropped;
            continue;
        }
        const std::size_t required = m_stretcher->getSamplesRequired();
        const auto k = PcmFrames(required == 0 ? kFeedFrames : std::min<std::size_t>(required, kFeedFrames));
        fetch(m_feed, k, m_pcm.data());
        m_feed += k;
        for (std::size_t c = 0; c < channels; ++c) {
            for (PcmFrames i = 0; i < k; ++i)
                inPtrs[c][i] = float(m_pcm[std::size_t(i) * channels + c]) * (1.0f / 32768.0f);
        }
        m_stretcher->process(inPtrs, k, false);
        ++feeds;
    }
}

void KeyLockStage::crossfade(std::int16_t* out, PcmFrames n)
{
    // Positions m_out.. against the fade's m_fadeAt..; linear, the new path rising.
    const std::size_t channels = std::size_t(m_channels);
    for (PcmFrames i = 0; i < n && m_fadeLeft > 0; ++i) {
        const Frame j = m_out + Frame(i) - m_fadeAt;
        if (j < 0 || j >= Frame(kFadeFrames))
            break;
        const float w = (float(j) + 0.5f) / float(kFadeFrames);
        for (std::size_t c = 0; c < channels; ++c) {
            const std::size_t s = std::size_t(i) * channels + c;
            const float mixed = float(m_fade[std::size_t(j) * channels + c]) * (1.0f - w) + float(out[s]) * w;
            out[s] = static_cast<std::int16_t>(std::lrint(std::clamp(mixed, -32768.0f, 32767.0f)));
        }
        m_fadeLeft = kFadeFrames - PcmFrames(j + 1);
    }
}
