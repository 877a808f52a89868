// Cost of one mixing period: four looping buffers on a card (one pitched to 1.02 times
// its rate, so the converter runs), 256 frames per call, against the real-time budget
// of those 256 frames.  Also against a floor measured here: copying the same four
// buffers' bytes into an output, the least any mixer must do.

#include "audio/AudioSystem.h"
#include "audio/CardMixer.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundCard.h"
#include "audio/SoundDevice.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr PcmFrames kPeriod = 256;
constexpr int kCallsPerRound = 4000;
constexpr int kRounds = 7;

// Best (least disturbed) seconds per call over several rounds.
template<class Fn>
double secondsPerCall(Fn&& fn)
{
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCallsPerRound; ++i)
            fn();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count() / kCallsPerRound);
    }
    return best;
}

} // namespace

int main()
{
    VirtualClock clock; // never advanced: only this program pulls the card's mix
    ScriptedMessages messages;
    AudioSystem audio(QStringLiteral("null"), clock, messages);
    CSoundDevice device(audio, QString(), QStringLiteral("Main"));
    if (!device.IsOk()) {
        std::fprintf(stderr, "no null card\n");
        return 1;
    }

    std::vector<std::unique_ptr<CSoundBuffer>> buffers;
    const double tones[] = { 440, 554, 660, 880 };
    for (double hz : tones) {
        auto buffer = std::make_unique<CSoundBuffer>(messages);
        buffer->Create(device, kCardFormat, true, kCardFormat.bytesPerSecond());
        LockRegions r;
        buffer->LockRange(0, buffer->Size(), r);
        auto* s = reinterpret_cast<std::int16_t*>(r.first);
        for (PcmFrames i = 0; i < kCardFormat.rate; ++i)
            s[2 * i] = s[2 * i + 1] = std::int16_t(8000 * std::sin(2 * std::numbers::pi * hz * i / kCardFormat.rate));
        buffer->UnlockRange(r);
        buffer->SetVolume(90);
        buffer->Play();
        buffers.push_back(std::move(buffer));
    }
    buffers[0]->SetFrequency(kCardFormat.rate * 102 / 100);
    buffers[1]->SetPan(-30);

    CardMixer& mixer = device.card()->mixer();
    std::vector<std::int16_t> out(std::size_t(kPeriod) * 2);
    const double mix = secondsPerCall([&] { mixer.mix(out.data(), kPeriod); });

    std::vector<std::vector<std::int16_t>> sources(4, std::vector<std::int16_t>(std::size_t(kCardFormat.rate) * 2, 1));
    std::size_t pos = 0;
    const double copy = secondsPerCall([&] {
        for (auto& src : sources)
            std::memcpy(out.data(), src.data() + pos, std::size_t(kPeriod) * 4);
        pos = (pos + std::size_t(kPeriod) * 2) % (sources[0].size() - std::size_t(kPeriod) * 2);
        asm volatile("" : : "r"(out.data()) : "memory");
    });

    const double budget = double(kPeriod) / kCardFormat.rate;
    std::printf("mix callback/period budget: %.5f\n", mix / budget);
    std::printf("mix callback/copy floor: %.1f\n", mix / copy);
    return 0;
}
