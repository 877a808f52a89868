// The mixing path must not allocate.  In this test program operator new counts the
// allocations made while a thread is inside the mixer (AudioThreadScope); the mixer is
// then driven through everything it does: conversion, pitch and back, ramps, streaming,
// stops.

#include "WavCardRig.h"

#include "audio/AudioThread.h"
#include "audio/CardMixer.h"
#include "audio/MixTap.h"
#include "audio/SoundCard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int> g_audioAllocations { 0 };
int* volatile g_sink = nullptr; // keeps the compiler from eliding the check's allocation

void* allocate(std::size_t n)
{
    if (isInAudioCallback())
        g_audioAllocations.fetch_add(1);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t n)
{
    return allocate(n);
}
void* operator new[](std::size_t n)
{
    return allocate(n);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

TEST(MixerAllocations, MixingAllocatesNothing)
{
    g_audioAllocations = 0;
    WavCardRig rig;
    const PcmFormat mono8 { 22050, 8, 1 };
    CStreamBuffer a(rig.device, kCardFormat, kCardFormat.bytesPerSecond());
    CStreamBuffer b(rig.device, mono8, mono8.bytesPerSecond());
    StreamFeeder feedA(rig.clock, a, sinePcm(kCardFormat, 1000, 0.5, 44100));
    StreamFeeder feedB(rig.clock, b, sinePcm(mono8, 441, 0.5, 22050));
    // Taps of the output (a recording, a stream): one with room, one that overflows.
    MixTap roomy(kCardFormat, 1 << 17), tiny(kCardFormat, 512);
    rig.device.card()->mixer().attachTap(&roomy);
    rig.device.card()->mixer().attachTap(&tiny);
    a.Play();
    b.Play();
    for (int step = 0; step < 20; ++step) {
        a.SetVolume(step * 5);
        b.SetPan(step * 10 - 100);
        a.SetFrequency(44100 + std::uint32_t(step) * 300);
        if (step == 10) {
            a.Stop();
            a.SetPlayCursor(0);
            a.Play();
        }
        rig.clock.advance(50);
    }
    // Back at its own rate: the fade from the converter to the exact samples.
    a.SetFrequency(0);
    rig.clock.advance(50);
    EXPECT_EQ(g_audioAllocations.load(), 0);
    EXPECT_GT(roomy.acceptedFrames(), 0u);
    EXPECT_GT(tiny.droppedFrames(), 0u);
    rig.device.card()->mixer().detachTap(&roomy);
    rig.device.card()->mixer().detachTap(&tiny);

    // The check itself works: an allocation inside the scope is counted.
    {
        AudioThreadScope scope;
        g_sink = new int(1);
        delete g_sink;
    }
    EXPECT_EQ(g_audioAllocations.load(), 1);
}
