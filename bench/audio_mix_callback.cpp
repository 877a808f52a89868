// Cost of one mixing period: four looping buffers on a card (one pitched to 1.02 times
// its rate, so the converter runs), 256 frames per call, against the real-time budget
// of those 256 frames.  Also against a floor measured here: copying the same four
// buffers' bytes into an output, the least any mixer must do.
//
// Then what a live recording and a live stream add to the callback: the same mix with
// both their taps on the card (of their real sizes), emptied by a thread of their own
// as the recorder's and streamer's workers do, against the same budget.  The goal is
// under 1 % (0.01).
//
// Then two decks under key lock, one 4 % fast and one 4 % slow, as in a pitch-matched
// mix: the callback mixing the two (its converter runs for both), and the callback
// together with what the decks' workers do for the same period under key lock (decode
// and stretch as many song frames as the card takes at that speed), all on one core.
// The goal is under 10 % (0.10).

#include "audio/AudioSystem.h"
#include "audio/CardMixer.h"
#include "audio/KeyLockStage.h"
#include "audio/MixRecorder.h"
#include "audio/MixStreamer.h"
#include "audio/MixTap.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundCard.h"
#include "audio/SongDecoder.h"
#include "audio/SoundDevice.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "support/SongFiles.h"

#include <QTemporaryDir>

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

struct KeyLocked {
    bool ok = false;
    double callback = 0; // seconds per period
    double whole = 0;    // the same with the decks' decoding and stretching
};

// Two decks of a 30 s song of chords over noise, 4 % fast and 4 % slow under key lock:
// their stream buffers on the card, fed by key-lock stages on this thread.  Each round
// starts the songs again, outside the timing.
KeyLocked twoKeyLockedDecks(CSoundDevice& device, MessageService& messages, CardMixer& mixer, std::vector<std::int16_t>& out)
{
    KeyLocked result;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deck.wav"));
    const SongFileSpec spec { SongFormat::Wav, SampleCoding::Pcm16, kCardFormat.rate, 2, std::int64_t(kCardFormat.rate) * 30 };
    const auto music = [](std::int64_t i, int c) {
        const double t = double(i) / kCardFormat.rate;
        const double noise = double((i * 7919 + c * 104729) % 2001 - 1000) / 1000.0;
        return float(0.25 * std::sin(2 * std::numbers::pi * 110 * t) + 0.2 * std::sin(2 * std::numbers::pi * 277 * t + c)
                     + 0.15 * std::sin(2 * std::numbers::pi * 415 * t) + 0.05 * noise);
    };
    if (!writeSongFile(path, spec, music)) {
        std::fprintf(stderr, "cannot write the decks' song\n");
        return result;
    }
    struct KeyLockedDeck {
        std::unique_ptr<SongDecoder> decoder;
        std::unique_ptr<KeyLockStage> stage;
        std::unique_ptr<CStreamBuffer> buffer;
        std::uint32_t hz = 0;
        PcmFrames framesPerPeriod = 0;
    };
    KeyLockedDeck decks[2];
    const double speeds[2] = { 1.04, 0.96 };
    for (int d = 0; d < 2; ++d) {
        KeyLockedDeck& deck = decks[d];
        deck.decoder = openSongDecoder(path, messages);
        if (!deck.decoder->IsOpen())
            return result;
        deck.stage = std::make_unique<KeyLockStage>(*deck.decoder, kCardFormat);
        deck.buffer = std::make_unique<CStreamBuffer>(device, kCardFormat, kCardFormat.bytesPerSecond());
        deck.hz = std::uint32_t(std::lround(kCardFormat.rate * speeds[d]));
        deck.framesPerPeriod = PcmFrames(std::lround(kPeriod * speeds[d]));
        deck.buffer->SetFrequency(deck.hz);
        deck.buffer->SetVolume(90);
    }
    // What a deck's worker does for one period: as many frames as the card took, read
    // through the stage into the ring.
    const auto feed = [](KeyLockedDeck& deck) {
        LockRegions regions;
        deck.buffer->ConsumedBytes();
        if (!deck.buffer->Lock(kCardFormat.framesToBytes(deck.framesPerPeriod), regions))
            return;
        deck.stage->Read(regions.first, regions.firstBytes, deck.hz);
        if (regions.secondBytes > 0)
            deck.stage->Read(regions.second, regions.secondBytes, deck.hz);
        deck.buffer->Unlock(regions);
    };
    const auto restart = [&] {
        for (KeyLockedDeck& deck : decks) {
            deck.buffer->Stop();
            deck.stage->SeekToByte(0, deck.hz);
            std::vector<std::int16_t> primed(std::size_t(kCardFormat.rate / 10) * 2);
            deck.stage->Read(primed.data(), PcmBytes(primed.size() * 2), deck.hz);
            deck.buffer->Prime(PcmBytes(primed.size() * 2), primed.data());
            deck.buffer->Play();
        }
    };
    // The feeding and the mixing timed apart, so that the callback's share is known too.
    result.whole = result.callback = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        restart();
        std::chrono::duration<double> feeding {}, mixing {};
        for (int i = 0; i < kCallsPerRound; ++i) {
            const auto start = std::chrono::steady_clock::now();
            feed(decks[0]);
            feed(decks[1]);
            const auto fed = std::chrono::steady_clock::now();
            mixer.mix(out.data(), kPeriod);
            mixing += std::chrono::steady_clock::now() - fed;
            feeding += fed - start;
        }
        result.callback = std::min(result.callback, mixing.count() / kCallsPerRound);
        result.whole = std::min(result.whole, (mixing + feeding).count() / kCallsPerRound);
    }
    for (KeyLockedDeck& deck : decks)
        deck.buffer->Stop();
    result.ok = true;
    return result;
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

    for (auto& buffer : buffers)
        buffer->Stop();
    const KeyLocked keyLocked = twoKeyLockedDecks(device, messages, mixer, out);
    if (!keyLocked.ok)
        return 1;

    const double budget = double(kPeriod) / kCardFormat.rate;
    std::printf("mix callback/period budget: %.5f\n", mix / budget);
    std::printf("mix callback/copy floor: %.1f\n", mix / copy);
    std::printf("recording and stream taps/period budget: %.6f\n", pushes / budget);
    std::printf("mix callback with recording and stream/period budget: %.5f\n", tapped / budget);
    std::printf("two key-locked decks, mix callback/period budget: %.5f\n", keyLocked.callback / budget);
    std::printf("two key-locked decks, mix callback and their key lock/period budget: %.5f\n", keyLocked.whole / budget);
    std::printf("two key-locked decks, mix callback and their key lock/copy floor: %.1f\n", keyLocked.whole / copy);
    return 0;
}
