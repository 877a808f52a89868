// Devices, cards and the device list on the null and wav back ends.

#include "WavCardRig.h"

#include "audio/AudioBackend.h"
#include "audio/DeviceList.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// Opens devices on the null, wav and portaudio back ends and checks which cards they list, share
// and refuse, with ScriptedMessages recording the message boxes instead of showing them. The
// AudioSystem comes first, since devices and outputs are built on it and buffers on the devices.
// Playing advances only with the virtual clock in the null and wav tests, so frame counts are
// exact, and flushWavFiles has to run before a card's file is read back.
TEST(SoundDevice, NullAndWavBackEndsListThePrimaryDriverAndTwoCards)
{
    VirtualClock clock;
    ScriptedMessages messages;
    QTemporaryDir dir;
    const QList<SoundDeviceEntry> expected {
        { "Primary Sound Driver", "" }, { "Null Output 1", "null:1" }, { "Null Output 2", "null:2" }
    };
    for (const QString& backend : { QStringLiteral("null"), QStringLiteral("wav:") + dir.path() }) {
        AudioSystem audio(backend, clock, messages);
        EXPECT_EQ(enumerateOutputDevices(audio), expected) << backend.toStdString();
    }
}

TEST(SoundDevice, ACardThatCannotBeOpenedShowsTheMessageOfTheDeviceName)
{
    struct Case {
        const char* name;
        const char* start;
    };
    const Case cases[] = {
        { "Main", "Could Not Open Direct Sound Drivers for the main sound device! If you have any other applications open, close them" },
        { "Headphone", "Could Not Open Direct Sound Drivers for the headphone device! If you have 2 soundcards make sure your soundcards and thier drivers" },
        { "Sample", "Could Not Open Direct Sound Drivers for one of the devices! If you have any other applications open close them" },
    };
    // Each case gets its own AudioSystem and message list, so exactly one message can be expected
    // every time.
    for (const Case& c : cases) {
        VirtualClock clock;
        ScriptedMessages messages;
        AudioSystem audio(QStringLiteral("null"), clock, messages);
        // The id names none of the cards of the null back end, so opening fails; the name passed
        // last then picks the wording of the message.
        CSoundDevice device(audio, QStringLiteral("{6B29FC40-CA47-1067-B31D-00DD010662DA}"), c.name);
        EXPECT_FALSE(device.IsOk());
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.shown[0].text.startsWith(c.start)) << messages.shown[0].text.toStdString();
        EXPECT_TRUE(messages.shown[0].text.endsWith("resolved!") || messages.shown[0].text.endsWith("correctly!"));
        EXPECT_EQ(messages.shown[0].caption, "Error");
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
    }
}

TEST(SoundDevice, AWavCardWhoseFolderCannotBeMadeIsNotOk)
{
    VirtualClock clock;
    ScriptedMessages messages;
    QTemporaryDir dir;
    // A plain file stands where the path needs a folder, so file/out cannot be created whatever
    // rights the user has.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    AudioSystem audio(QStringLiteral("wav:") + dir.filePath("file/out"), clock, messages);
    CSoundDevice device(audio, QString(), QStringLiteral("Sample"));
    EXPECT_FALSE(device.IsOk());
    EXPECT_EQ(messages.shown.size(), 1);
    clock.advance(100); // and nothing else happens
}

TEST(SoundDevice, DecksAndSampleShareTheMainCardAndTheHeadphoneHasItsOwn)
{
    VirtualClock clock;
    ScriptedMessages messages;
    QTemporaryDir dir;
    AudioSystem audio(QStringLiteral("wav:") + dir.path(), clock, messages);
    CSoundOutput output(audio);
    // The slots are empty until CreateAll has run.
    EXPECT_EQ(output.DeckA(), nullptr);
    output.CreateAll(QStringLiteral("null:1"), QStringLiteral("null:2"));
    EXPECT_TRUE(messages.shown.isEmpty());
    for (auto slot : { CSoundOutput::Slot::DeckA, CSoundOutput::Slot::DeckB, CSoundOutput::Slot::Headphone,
                       CSoundOutput::Slot::Sample })
        ASSERT_TRUE(output.device(slot) && output.device(slot)->IsOk());
    EXPECT_EQ(output.DeckA()->Name(), "Main");
    EXPECT_EQ(output.DeckB()->Name(), "Main");
    EXPECT_EQ(output.Headphone()->Name(), "Headphone");
    EXPECT_EQ(output.Sample()->Name(), "Sample");
    // Main and Sample are separate devices with their own names, but the same id leads them to one
    // card, so their sound is mixed there and ends up in one file.
    EXPECT_EQ(output.DeckA()->card(), output.DeckB()->card());
    EXPECT_EQ(output.DeckA()->card(), output.Sample()->card());
    EXPECT_NE(output.DeckA()->card(), output.Headphone()->card());
    EXPECT_EQ(output.Headphone()->DeviceId(), "null:2");
    // No buffer is playing, yet an open card keeps running: 1000 ms at 44100 Hz leaves 44100
    // frames of silence in both files.
    clock.advance(1000);
    audio.flushWavFiles();
    WavData main, headphone;
    ASSERT_TRUE(readWav(dir.filePath("Null Output 1.wav"), main));
    ASSERT_TRUE(readWav(dir.filePath("Null Output 2.wav"), headphone));
    EXPECT_EQ(main.frames(), 44100);
    EXPECT_EQ(headphone.frames(), 44100);
    // No slot asked for the primary driver, and a card that is never opened writes no file.
    EXPECT_FALSE(QFile::exists(dir.filePath("Primary Sound Driver.wav")));
}

TEST(SoundDevice, ABufferKeepsItsCardPlayingAfterItsDeviceIsReplaced)
{
    VirtualClock clock;
    ScriptedMessages messages;
    QTemporaryDir dir;
    AudioSystem audio(QStringLiteral("wav:") + dir.path(), clock, messages);
    CSoundOutput output(audio);
    output.CreateAll(QStringLiteral("null:1"), QStringLiteral("null:2"));
    // Created on the first main device, before the replacement; the size of 176400 bytes is one
    // second at 4 bytes a frame.
    CStreamBuffer buffer(*output.DeckA(), kCardFormat, 176400);
    StreamFeeder feeder(clock, buffer, sinePcm(kCardFormat, 1000, 0.5, 44100));
    buffer.Play();

    // Main moves to the card the headphone had, and the headphone to the primary driver, whose id
    // is empty.
    output.RecreateMain(QStringLiteral("null:2"));
    output.RecreateHeadphone(QString());
    EXPECT_EQ(output.DeckA()->DeviceId(), "null:2");
    EXPECT_EQ(output.DeckA()->card(), output.Sample()->card());
    EXPECT_EQ(output.Headphone()->DeviceId(), "");
    // 500 ms are 22050 frames, or 88200 bytes for the play cursor.
    clock.advance(500);
    // The old card still plays the buffer made on it; the new devices' cards are separate.
    EXPECT_EQ(buffer.GetPlayCursor(), 22050u * 4);
    audio.flushWavFiles();
    WavData oldCard;
    ASSERT_TRUE(readWav(dir.filePath("Null Output 1.wav"), oldCard));
    // The tone was made at half of full scale, 16383.5, and must arrive on the old card without
    // gaps, which would lower the measured amplitude.
    EXPECT_NEAR(toneAmplitude(oldCard, 0, 0, 22050, 1000), 0.5 * 32767, 2);
    WavData newMain;
    ASSERT_TRUE(readWav(dir.filePath("Null Output 2.wav"), newMain));
    // Pure silence on the new main card shows that the buffer was neither moved nor copied there.
    EXPECT_EQ(peak(newMain, 0, 0, newMain.frames()), 0);
}

TEST(SoundDevice, AWavBackEndForOneCardWritesOnlyThatCardsFile)
{
    // The render's: the headphone card plays on, into no file.
    VirtualClock clock;
    ScriptedMessages messages;
    QTemporaryDir dir;
    // The last argument names the one card that is written to the folder.
    AudioSystem audio(makeClockBackend(clock, dir.path(), QStringLiteral("null:1")), clock, messages);
    CSoundOutput output(audio);
    output.CreateAll(QStringLiteral("null:1"), QStringLiteral("null:2"));
    CStreamBuffer main(*output.DeckA(), kCardFormat, 176400);
    StreamFeeder feedMain(clock, main, sinePcm(kCardFormat, 1000, 0.5, 44100));
    CStreamBuffer headphone(*output.Headphone(), kCardFormat, 176400);
    StreamFeeder feedHeadphone(clock, headphone, sinePcm(kCardFormat, 1000, 0.5, 44100));
    main.Play();
    headphone.Play();
    clock.advance(500);
    // The headphone's cursor has to move at the same pace as if it had a file, since whatever
    // feeds it depends on that.
    EXPECT_EQ(headphone.GetPlayCursor(), 22050u * 4);
    audio.flushWavFiles();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "Null Output 1.wav" });
    WavData wav;
    ASSERT_TRUE(readWav(dir.filePath("Null Output 1.wav"), wav));
    EXPECT_EQ(wav.frames(), 22050);
    EXPECT_NEAR(toneAmplitude(wav, 0, 0, 22050, 1000), 0.5 * 32767, 2);
}

TEST(SoundDevice, PortAudioListsThePrimaryDriverFirstAndRefusesAnUnknownCard)
{
    VirtualClock clock;
    ScriptedMessages messages;
    AudioSystem audio(QStringLiteral("portaudio"), clock, messages);
    const QList<SoundDeviceEntry> devices = enumerateOutputDevices(audio);
    // Ends the test here on an empty list, because the next check reads the first entry.
    ASSERT_FALSE(devices.isEmpty());
    EXPECT_EQ(devices[0], (SoundDeviceEntry { "Primary Sound Driver", "" }));
    // Only the primary driver may have an empty id. On a machine without sound cards the loop has
    // nothing to do and the test still passes.
    for (qsizetype i = 1; i < devices.size(); ++i)
        EXPECT_FALSE(devices[i].id.isEmpty());
    CSoundDevice device(audio, QStringLiteral("ALSA/no such card"), QStringLiteral("Headphone"));
    EXPECT_FALSE(device.IsOk());
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST(SoundDevice, TheBackEndComesFromTheEnvironment)
{
    // The environment belongs to the whole process, so the old value is put back at the end for
    // the tests that follow. qgetenv returns an empty array both for an unset and for an empty
    // variable, hence the separate flag.
    const bool wasSet = qEnvironmentVariableIsSet("SPINHALL_AUDIO");
    const QByteArray saved = qgetenv("SPINHALL_AUDIO");
    qunsetenv("SPINHALL_AUDIO");
    // Without the variable, real playback is the default.
    EXPECT_EQ(AudioSystem::backendFromEnvironment(), "portaudio");
    qputenv("SPINHALL_AUDIO", "wav:/tmp/x");
    EXPECT_EQ(AudioSystem::backendFromEnvironment(), "wav:/tmp/x");
    if (wasSet)
        qputenv("SPINHALL_AUDIO", saved);
    else
        qunsetenv("SPINHALL_AUDIO");
}
