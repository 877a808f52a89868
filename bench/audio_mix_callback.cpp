// Cost of one mixing period: four looping buffers on a card (one pitched to 1.02 times
// its rate, so the converter runs), 256 frames per call, against the real-time budget
// of those 256 frames.  Also against a floor measured here: copying the same four
// buffers' bytes into an output, the least any mixer must do.
//
// Then what a live recording and a live stream add to the callback: the same mix with
// both their taps on the card (of their real sizes), emptied by a thread of their own
// as the recorder's and streamer's workers do, against the same budget.  The goal is
// under 1 % (0.01).

#include "audio/AudioSystem.h"
#include "audio/CardMixer.h"
#include "audio/MixRecorder.h"
#include "audio/MixStreamer.h"
#include "audio/MixTap.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundCard.h"
#include "audio/SoundDevice.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <thread>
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

    MixTap recording(mixer.format(), MixRecorder::kTapFrames);
    MixTap stream(mixer.format(), MixStreamer::kTapFrames);
    // The taps' own work, too small to show as the difference of two whole mixes: each
    // period pushed into both and taken out again on this thread, an upper bound of
    // what the callback does (it only pushes).
    std::vector<std::int16_t> taken(std::size_t(kPeriod) * 2);
    const double pushes = secondsPerCall([&] {
        recording.push(out.data(), kPeriod);
        stream.push(out.data(), kPeriod);
        recording.pop(taken.data(), kPeriod);
        stream.pop(taken.data(), kPeriod);
    });
    // The whole mix with both taps on the card, emptied by a thread of their own.
    std::atomic<bool> draining { true };
    std::thread consumer([&] {
        std::vector<std::int16_t> piece(std::size_t(4096) * 2);
        while (draining.load()) {
            if (recording.pop(piece.data(), 4096) + stream.pop(piece.data(), 4096) == 0)
                std::this_thread::yield();
        }
    });
    mixer.attachTap(&recording);
    mixer.attachTap(&stream);
    const double tapped = secondsPerCall([&] { mixer.mix(out.data(), kPeriod); });
    mixer.detachTap(&recording);
    mixer.detachTap(&stream);
    draining.store(false);
    consumer.join();
    if (recording.droppedFrames() + stream.droppedFrames() > 0)
        std::fprintf(stderr, "note: the taps' reader fell behind; part of the pushes were drops\n");

    const double budget = double(kPeriod) / kCardFormat.rate;
    std::printf("mix callback/period budget: %.5f\n", mix / budget);
    std::printf("mix callback/copy floor: %.1f\n", mix / copy);
    std::printf("recording and stream taps/period budget: %.6f\n", pushes / budget);
    std::printf("mix callback with recording and stream/period budget: %.5f\n", tapped / budget);
    return 0;
}
