// The mixing path must not allocate.  In this test program operator new, and (outside
// the sanitizer builds, whose own allocator stands in the way) the C library's malloc,
// calloc and realloc, count the allocations made while a thread is inside the mixer
// (AudioThreadScope): a library the mixer calls must not allocate either.  The mixer is
// then driven through everything it does: conversion, pitch and back, ramps,
// streaming, moves of the cursor, stops.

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

void countIfAudio()
{
    if (isInAudioCallback())
        g_audioAllocations.fetch_add(1);
}
} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SPINHALL_COUNT_NEW 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SPINHALL_COUNT_NEW 1
#endif
#endif

#ifndef SPINHALL_COUNT_NEW
// glibc's own entry points, under the names every library's calls now reach.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* malloc(std::size_t n)
{
    countIfAudio();
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t size)
{
    countIfAudio();
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t n)
{
    countIfAudio();
    return __libc_realloc(p, n);
}
#endif

namespace {
void* allocate(std::size_t n)
{
#ifdef SPINHALL_COUNT_NEW
    countIfAudio();
#endif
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
    const PcmFormat song48 { 48000, 16, 2 };
    CStreamBuffer a(rig.device, kCardFormat, kCardFormat.bytesPerSecond());
    CStreamBuffer b(rig.device, mono8, mono8.bytesPerSecond());
    CStreamBuffer c(rig.device, song48, song48.bytesPerSecond());
    StreamFeeder feedA(rig.clock, a, sinePcm(kCardFormat, 1000, 0.5, 44100));
    StreamFeeder feedB(rig.clock, b, sinePcm(mono8, 441, 0.5, 22050));
    StreamFeeder feedC(rig.clock, c, sinePcm(song48, 480, 0.5, 48000));
    // Taps of the output (a recording, a stream): one with room, one that overflows.
    MixTap roomy(kCardFormat, 1 << 17), tiny(kCardFormat, 512);
    rig.device.card()->mixer().attachTap(&roomy);
    rig.device.card()->mixer().attachTap(&tiny);
    a.Play();
    b.Play();
    c.Play();
    for (int step = 0; step < 20; ++step) {
        a.SetVolume(step * 5);
        b.SetPan(step * 10 - 100);
        a.SetFrequency(44100 + std::uint32_t(step) * 300);
        c.SetFrequency(step % 4 == 1 ? 49000 : 0);
        if (step % 5 == 0) {
            a.Stop();
            a.SetPlayCursor(0);
            a.Play();
            c.SetPlayCursor(PcmBytes(step) * 4000);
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
