// The card mixer's variable converter: a voice played at another speed than its source's
// (pitched, or at another rate than the card's without a card-rate stage) goes through
// libsamplerate's fastest sinc converter, and comes back to the exact path when its
// speed is the source's again.  The source is the buffer's frames, or the card-rate
// frames a stage makes of them (CardRateStage).
//
// The converter is zero-phase: its output frame j after a reset stands for source
// position j / ratio from the first frame it was given.  It reads ahead of that position
// for its filter, so the mixer counts the frames it has taken beyond it (Voice::srcLag);
// that is where the paths are joined.  The ratio is set before each call, so it is
// constant within a call and the count is exact.  Audio thread: no allocation, no wait.

#include "audio/CardMixer.h"

#include "audio/MixFrames.h"
#include "audio/Voice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void CardMixer::primeResampler(Voice& v, double ratio) noexcept
{
    src_reset(v.resampler);
    src_set_ratio(v.resampler, ratio);
    v.srcRatio = ratio;
    v.srcLag = 0;
    v.discardOut = 0;
    // Starting from silence (a new start or a move), the converter's empty history is
    // right.  Taking over from the bit-exact path, it is given the frames just played, and
    // its output for them is dropped, so the two paths join without a click.
    const PcmFrames h = v.historyFrames;
    if (h == 0)
        return;
    SRC_DATA d {};
    d.data_in = v.history;
    d.input_frames = long(h);
    d.data_out = m_out.data();
    d.output_frames = long(kStepFrames);
    d.src_ratio = ratio;
    if (src_process(v.resampler, &d) != 0)
        return;
    // Output frames still standing for the history come out of the next calls and are
    // dropped there.
    v.srcLag = double(h) - double(d.output_frames_gen) / ratio;
    v.discardOut = PcmFrames(std::max(0L, std::lround(v.srcLag * ratio)));
}

PcmFrames CardMixer::renderResampled(Voice& v, PcmFrames cursor, PcmFrames avail, PcmFrames frames, double ratio,
                                     float* out, PcmFrames& consumed) noexcept
{
    if (ratio != v.srcRatio) {
        // A step, not libsamplerate's glide over the call: the pitch changes at once, the
        // wave stays continuous, and srcLag stays exact.
        src_set_ratio(v.resampler, ratio);
        v.srcRatio = ratio;
    }
    const std::uint32_t ch = v.format.channels;
    const double lead = kLeadFrames / std::min(ratio, 1.0);
    PcmFrames produced = 0;
    consumed = 0;
    while (produced < frames) {
        // The converter takes all the input it is offered (into its own buffer), so offer
        // what the remaining output needs and no more: the play cursor must not run ahead
        // of what is heard.  At least a frame, so a short lead only costs another call.
        const double want = std::ceil(double(frames - produced) / ratio + lead - v.srcLag);
        const PcmFrames n = std::min({ avail - consumed, kInFrames, PcmFrames(std::max(1.0, want)) });
        readSource(v, cursor + consumed, n, m_in.data());
        SRC_DATA d {};
        d.data_in = m_in.data();
        d.input_frames = long(n);
        d.data_out = m_out.data();
        d.output_frames = long(frames - produced);
        d.src_ratio = ratio;
        if (src_process(v.resampler, &d) != 0)
            break;
        const auto used = PcmFrames(d.input_frames_used);
        const auto gen = PcmFrames(d.output_frames_gen);
        keepHistory(v, m_in.data(), used);
        consumed += used;
        v.srcLag += double(used) - double(gen) / ratio;
        const PcmFrames drop = std::min(gen, v.discardOut);
        v.discardOut -= drop;
        toStereo(m_out.data() + std::size_t(drop) * ch, ch, gen - drop, out + std::size_t(produced) * 2);
        produced += gen - drop;
        if (used == 0 && gen == 0)
            break; // out of input: the rest of the period is silence
    }
    return produced;
}

bool CardMixer::canLeaveResampler(const Voice& v, PcmFrames avail, PcmFrames frames) noexcept
{
    // The fade needs a whole fade in this pass, the frames the converter read ahead in
    // the history, and input for the fade and the converter's look-ahead.
    const long lag = std::lround(v.srcLag);
    return v.discardOut == 0 && frames >= kFadeFrames && lag >= 0 && PcmFrames(lag) <= v.historyFrames
        && PcmFrames(lag) <= kFadeFrames && avail >= 2 * kFadeFrames;
}

PcmFrames CardMixer::renderLeaving(Voice& v, PcmFrames cursor, PcmFrames avail, PcmFrames frames,
                                   PcmFrames& consumed) noexcept
{
    const std::uint32_t ch = v.format.channels;
    // The converter's next output stands for source position cursor - srcLag.  The exact
    // frames from there (rounded to a whole frame) are the last `lag` of the history, then
    // the buffer from the cursor on.  Taken before the converter runs: it moves the history.
    const auto lag = PcmFrames(std::lround(v.srcLag));
    float* direct = m_fade.data();
    std::memcpy(direct, v.history + std::size_t(v.historyFrames - lag) * ch, std::size_t(lag) * ch * sizeof(float));
    readSource(v, cursor, kFadeFrames - lag, direct + std::size_t(lag) * ch);

    float* out = m_voiceOut.data();
    PcmFrames used = 0;
    const PcmFrames got = renderResampled(v, cursor, avail, kFadeFrames, 1.0, out, used);
    if (got < kFadeFrames) {
        // A failed converter call: stay on the converter.
        consumed = used;
        return got;
    }
    toStereo(direct, ch, kFadeFrames, m_out.data());
    const float* exact = m_out.data();
    for (PcmFrames i = 0; i < kFadeFrames; ++i) {
        const float w = float(i + 1) / float(kFadeFrames + 1);
        out[2 * i] += (exact[2 * i] - out[2 * i]) * w;
        out[2 * i + 1] += (exact[2 * i + 1] - out[2 * i + 1]) * w;
    }

    // The bit-exact path goes on after the faded-in frames; what the converter read
    // beyond them is read again.  Its state is dropped (a reset, no allocation).
    src_reset(v.resampler);
    v.resampling = false;
    v.srcLag = 0;
    v.historyFrames = 0;
    keepHistory(v, direct, kFadeFrames);
    const PcmFrames from = kFadeFrames - lag;
    PcmFrames rest = 0;
    const PcmFrames more = renderDirect(v, cursor + from, avail - from, frames - kFadeFrames,
                                        out + std::size_t(kFadeFrames) * 2, rest);
    consumed = from + rest;
    return kFadeFrames + more;
}
