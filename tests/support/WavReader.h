#pragma once
// Reads the WAV files written by the wav: sound cards, and measures what is in them.
//
// Tests of anything that plays (buffers, channels, the main player, mixes) run on a
// wav: card under a VirtualClock, then read "<dir>/<entry>.wav" with readWav and look
// at levels, tones and timing with the helpers below.  Positions are sample frames.

#include <QString>

#include <cstdint>
#include <vector>

struct WavData {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples; // interleaved

    int frames() const { return channels > 0 ? int(samples.size()) / channels : 0; }
    std::int16_t at(int frame, int channel) const { return samples[std::size_t(frame) * channels + channel]; }
};

// A 16-bit PCM WAV file.  False (with a reason in error) for anything else, a damaged
// header or a data chunk that is shorter than its header says.
bool readWav(const QString& path, WavData& out, QString* error = nullptr);

// Root mean square of one channel over [from, from + count).
double rms(const WavData& wav, int channel, int from, int count);
// Largest absolute sample of one channel over [from, from + count).
int peak(const WavData& wav, int channel, int from, int count);
// Amplitude (peak, in sample units) of the component at hz over [from, from + count),
// by a single DFT bin; count should hold many periods.
double toneAmplitude(const WavData& wav, int channel, int from, int count, double hz);
// Seconds from the start at which the tone at hz first reaches level (as toneAmplitude
// measures it over 0.1 s windows, every 0.05 s); -1 when it never does.
double firstHeard(const WavData& wav, int channel, double hz, double level);
// Frequency estimated from the rising zero crossings over [from, from + count).
double zeroCrossingFrequency(const WavData& wav, int channel, int from, int count);
// First frame at or after from whose absolute sample in either channel exceeds threshold; -1 if none.
int firstAbove(const WavData& wav, int threshold, int from = 0);
// Largest absolute difference between neighbouring samples of one channel over the range.
int largestStep(const WavData& wav, int channel, int from, int count);
// Frames of one channel over the range held at full scale (32767 or -32768) like the frame
// before them: the flat tops of clipping.  A wave that merely touches full scale has none.
int flattenedAtFullScale(const WavData& wav, int channel, int from, int count);
