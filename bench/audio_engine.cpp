// The audio engine's cost against the work it cannot avoid.
//
// Engine: the four player channels (two decks, headphone, effect), each playing a
// minute-long song at full volume on null cards under virtual time, deck B pitched to
// 1.02 x its rate; workers decode into the rings, the card mixers mix and resample.
// Floor, measured in the same run: a plain libmpg123 decode of the same files for the
// same number of frames, plus libsamplerate at the engine's least quality
// (SRC_SINC_FASTEST) converting deck B's frames.  Both run on this one thread (virtual
// time turns the workers and the card pulls into timers), so each is timed in this
// thread's CPU time, which other processes on the machine disturb less than the wall
// clock; each side is run a few times and its best time kept.  Prints `engine/floor: R`
// last (goal: R <= 1.2).

#include "audio/AudioSystem.h"
#include "audio/Mp3Decoder.h"
#include "audio/PlayerChannel.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundDevice.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"

#include <QCoreApplication>
#include <QFile>

#include <mpg123.h>
#include <samplerate.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kPlayMs = 50000;
constexpr int kRuns = 5;
constexpr double kPitch = 1.02;

struct Lane {
    ChannelKind kind;
    const char* fixture;
    bool pitched;
};
constexpr std::array<Lane, 4> kLanes = { {
    { ChannelKind::DeckA, "ramp_60s_stereo_44k", false },
    { ChannelKind::DeckB, "tone_60s_stereo_44k_vbr", true },
    { ChannelKind::Headphone, "ramp_60s_stereo_44k", false },
    { ChannelKind::Effect, "tone_60s_stereo_44k_vbr", false },
} };

QString fixture(const char* name)
{
    return QStringLiteral(SPINHALL_FIXTURES_DIR "/") + QString::fromLatin1(name) + QStringLiteral(".mp3");
}

double threadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One engine run; frames[i] gets the sample frames lane i played.
double runEngine(std::array<long, 4>& frames)
{
    const double start = threadSeconds();
    VirtualClock clock;
    ScriptedMessages messages;
    AudioSystem audio(QStringLiteral("null"), clock, messages);
    CSoundOutput output(audio);
    output.CreateAll(QString(), QStringLiteral("null:1"));
    std::vector<std::unique_ptr<CPlayerChannel>> channels;
    for (const Lane& lane : kLanes) {
        auto channel = std::make_unique<CPlayerChannel>(lane.kind, clock, messages, output);
        if (!channel->Open(fixture(lane.fixture))) {
            std::fprintf(stderr, "cannot open %s\n", lane.fixture);
            std::exit(1);
        }
        CStreamBuffer* buffer = channel->Buffer();
        buffer->SetVolume(100);
        if (lane.pitched)
            buffer->SetFrequency(std::uint32_t(channel->SongRate() * kPitch));
        buffer->Play();
        channels.push_back(std::move(channel));
    }
    clock.advance(kPlayMs);
    for (std::size_t i = 0; i < channels.size(); ++i)
        frames[i] = long(channels[i]->Played() / channels[i]->Decoder()->GetFormat()->blockAlign());
    channels.clear();
    return threadSeconds() - start;
}

// Decodes `frames` sample frames of a file with plain libmpg123 (stereo 16-bit), handing
// each block to sink.
template<typename Sink>
void decodeFrames(const char* name, long frames, Sink&& sink)
{
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    mpg123_format_none(h);
    mpg123_format(h, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(h, QFile::encodeName(fixture(name)).constData()) != MPG123_OK) {
        std::fprintf(stderr, "cannot open %s\n", name);
        std::exit(1);
    }
    std::vector<std::int16_t> block(4608 / 2);
    long left = frames;
    while (left > 0) {
        size_t done = 0;
        const size_t want = size_t(std::min<long>(left, long(block.size() / 2))) * 4;
        const int result = mpg123_read(h, block.data(), want, &done);
        sink(block.data(), long(done / 4));
        left -= long(done / 4);
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
    }
    mpg123_close(h);
    mpg123_delete(h);
}

double runFloor(const std::array<long, 4>& frames)
{
    const double start = threadSeconds();
    for (std::size_t i = 0; i < kLanes.size(); ++i) {
        if (!kLanes[i].pitched) {
            decodeFrames(kLanes[i].fixture, frames[i], [](const std::int16_t*, long) {});
            continue;
        }
        int error = 0;
        SRC_STATE* src = src_new(SRC_SINC_FASTEST, 2, &error);
        std::vector<float> in(4608 / 2);
        std::vector<float> out(4608);
        decodeFrames(kLanes[i].fixture, frames[i], [&](const std::int16_t* pcm, long n) {
            src_short_to_float_array(pcm, in.data(), int(n * 2));
            SRC_DATA d {};
            d.data_in = in.data();
            d.input_frames = n;
            d.data_out = out.data();
            d.output_frames = long(out.size() / 2);
            d.src_ratio = 1.0 / kPitch;
            src_process(src, &d);
        });
        src_delete(src);
    }
    return threadSeconds() - start;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::array<long, 4> frames {};
    double engine = 1e9;
    double floor = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        engine = std::min(engine, runEngine(frames));
        floor = std::min(floor, runFloor(frames));
    }
    long total = 0;
    for (long f : frames)
        total += f;
    std::printf("four channels, %d ms each (deck B at %.2f x): %ld frames played\n", kPlayMs, kPitch, total);
    std::printf("engine: %.1f ms  floor: %.1f ms\n", engine * 1000.0, floor * 1000.0);
    std::printf("engine/floor: %.3f\n", engine / floor);
    return 0;
}
