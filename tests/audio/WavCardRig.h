#pragma once
// A wav: sound card under virtual time, for tests that listen to what was played:
// advance the clock, then read the card's file (output() first writes out what the
// card holds in memory).  The primary card (empty id) writes
// "Primary Sound Driver.wav"; it opens with the rig's first device, at virtual time 0.

#include "audio/AudioSystem.h"
#include "audio/PcmFormat.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundDevice.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "support/WavReader.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

struct WavCardRig {
    VirtualClock clock;
    ScriptedMessages messages;
    QTemporaryDir dir;
    AudioSystem audio { QStringLiteral("wav:") + dir.path(), clock, messages };
    CSoundDevice device { audio, QString(), QStringLiteral("Main") };

    WavData output(const QString& entry = QStringLiteral("Primary Sound Driver"))
    {
        audio.flushWavFiles();
        WavData wav;
        QString error;
        EXPECT_TRUE(readWav(dir.filePath(entry + ".wav"), wav, &error)) << error.toStdString();
        return wav;
    }
};

// frames of a sine at hz with a peak of level (0..1 of full scale) in format f, the
// same on every channel.  A whole number of periods in the buffer makes it loop cleanly.
inline QByteArray sinePcm(const PcmFormat& f, double hz, double level, PcmFrames frames)
{
    QByteArray out(qsizetype(f.framesToBytes(frames)), Qt::Uninitialized);
    auto* p = reinterpret_cast<std::uint8_t*>(out.data());
    for (PcmFrames i = 0; i < frames; ++i) {
        const double s = level * std::sin(2 * std::numbers::pi * hz * i / f.rate);
        for (int c = 0; c < f.channels; ++c) {
            if (f.bits == 16) {
                const auto v = std::int16_t(std::lround(s * 32767));
                std::memcpy(p, &v, 2);
                p += 2;
            } else {
                *p++ = std::uint8_t(std::lround(128 + s * 127));
            }
        }
    }
    return out;
}

// Copies pcm into a stopped plain buffer from offset 0 (at most its size).
inline void loadBuffer(CSoundBuffer& buffer, const QByteArray& pcm)
{
    LockRegions r;
    ASSERT_TRUE(buffer.LockRange(0, std::min<PcmBytes>(buffer.Size(), PcmBytes(pcm.size())), r));
    std::memcpy(r.first, pcm.constData(), r.firstBytes);
    ASSERT_TRUE(buffer.UnlockRange(r));
}

// Keeps a stream buffer topped up from a looping source every 20 ms, as a player
// channel's worker does.
class StreamFeeder {
public:
    StreamFeeder(VirtualClock& clock, CStreamBuffer& buffer, QByteArray source)
        : m_clock(clock)
        , m_buffer(buffer)
        , m_source(std::move(source))
    {
        feed();
        m_timer = clock.startTimer(20, [this] { feed(); });
    }
    ~StreamFeeder() { m_clock.stopTimer(m_timer); }

    void feed()
    {
        const PcmBytes align = m_buffer.Format().blockAlign();
        PcmBytes n = m_buffer.FreeBytes() / align * align;
        while (n > 0) {
            const PcmBytes part = std::min<PcmBytes>(n, PcmBytes(m_source.size()) - m_pos);
            m_buffer.Write(part, m_source.constData() + m_pos);
            m_pos = (m_pos + part) % PcmBytes(m_source.size());
            n -= part;
        }
    }

private:
    VirtualClock& m_clock;
    CStreamBuffer& m_buffer;
    QByteArray m_source;
    PcmBytes m_pos = 0;
    TimerId m_timer = 0;
};
