// The mixer and the stream writer on two real threads: the mixer must only ever play
// bytes that were completely written, each exactly once, while the writer appends,
// stops and restarts the buffer.  No timing is involved: both sides run until all the
// audio has gone through, then the output is checked.

#include "WavCardRig.h"

#include "audio/CardMixer.h"
#include "audio/SoundCard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(MixerHandoff, EveryWrittenFramePlaysOnceAndInOrder)
{
    VirtualClock clock; // never advanced: the test thread below is the card's only puller
    ScriptedMessages messages;
    AudioSystem audio(QStringLiteral("null"), clock, messages);
    CSoundDevice device(audio, QString(), QStringLiteral("Main"));
    constexpr PcmBytes kSize = 4 * 1000 * 4; // a small ring: four chunks
    constexpr PcmFrames kChunkFrames = 1000;
    constexpr int kChunks = 3000;
    CStreamBuffer buffer(device, kCardFormat, kSize);
    CardMixer& mixer = device.card()->mixer();

    std::atomic<bool> writerDone { false };
    std::vector<std::int16_t> played;
    played.reserve(std::size_t(kChunks) * kChunkFrames * 2 + 4096);
    std::thread card([&] {
        std::int16_t out[2 * 97]; // an odd period, so reads straddle chunk edges
        // Until the writer is done and the ring has run dry.
        while (!writerDone.load() || buffer.FreeBytes() < kSize) {
            mixer.mix(out, 97);
            played.insert(played.end(), out, out + 2 * 97);
        }
    });

    // Chunk k is the constant sample k + 1 on both channels.
    std::vector<std::int16_t> chunk(std::size_t(kChunkFrames) * 2);
    buffer.Play();
    for (int k = 0; k < kChunks; ++k) {
        std::fill(chunk.begin(), chunk.end(), std::int16_t(k + 1));
        while (buffer.FreeBytes() < kChunkFrames * 4)
            std::this_thread::yield();
        buffer.Write(kChunkFrames * 4, chunk.data());
        if (k % 97 == 0) {
            // A pause: when Stop returns, the mixer is not inside the buffer.
            buffer.Stop();
            buffer.Play();
        }
    }
    writerDone = true;
    card.join();

    // Silence (an empty ring) may come anywhere; the rest is 1, 1, ..., 2, 2, ... each
    // value exactly kChunkFrames times, left and right alike.
    std::vector<int> count(kChunks + 2, 0);
    int last = 0;
    for (std::size_t i = 0; i < played.size(); i += 2) {
        ASSERT_EQ(played[i], played[i + 1]) << i;
        const int v = played[i];
        if (v == 0)
            continue;
        ASSERT_GE(v, last) << "frame " << i / 2 << " went back";
        ASSERT_LE(v, kChunks);
        last = v;
        ++count[std::size_t(v)];
    }
    for (int k = 1; k <= kChunks; ++k)
        ASSERT_EQ(count[std::size_t(k)], int(kChunkFrames)) << "chunk " << k;
}
