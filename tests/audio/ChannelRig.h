#pragma once
// Player channels on real cards under virtual time: deck A, deck B and the sample slot
// on the wav card "Primary Sound Driver", the headphone slot on "Null Output 1"; all
// from virtual time 0.  Advance the clock, then read what the card played with wav().

#include "audio/AudioSystem.h"
#include "audio/PlayerChannel.h"
#include "audio/SoundDevice.h"
#include "platform/Messages.h"
#include "platform/VirtualClock.h"
#include "support/WavReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

struct ChannelRig {
    VirtualClock clock;
    ScriptedMessages messages;
    QTemporaryDir dir;
    AudioSystem audio { QStringLiteral("wav:") + dir.path(), clock, messages };
    CSoundOutput output { audio };
    int ends = 0;

    ChannelRig() { output.CreateAll(QString(), QStringLiteral("null:1")); }

    std::unique_ptr<CPlayerChannel> channel(ChannelKind kind)
    {
        auto c = std::make_unique<CPlayerChannel>(kind, clock, messages, output);
        c->setEndAction([this] { ++ends; });
        return c;
    }

    WavData wav(const QString& entry = QStringLiteral("Primary Sound Driver"))
    {
        audio.flushWavFiles();
        WavData data;
        QString error;
        EXPECT_TRUE(readWav(dir.filePath(entry + ".wav"), data, &error)) << error.toStdString();
        return data;
    }
};
