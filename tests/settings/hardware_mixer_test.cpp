// The hardware mixer on the real ALSA simple mixer, over the test plug-in's cards.

#include "platform/Messages.h"
#include "settings/HardwareMixer.h"
#include "support/AlsaTestCards.h"

#include <QCoreApplication>

#include <poll.h>

#include <gtest/gtest.h>

namespace {

// The mixer watches its card through socket notifiers, which need an application object.
QCoreApplication& application()
{
    // QCoreApplication keeps a reference to argc and uses the argv array for as long as it lives,
    // so these must outlast this call; static storage does that.
    static int argc = 1;
    static char name[] = "settings_tests";
    static char* argv[] = { name, nullptr };
    // Qt allows one application object per process, so the first rig creates it and later rigs get
    // the same one.
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // lives as long as the test program
    return *QCoreApplication::instance();
}

// Member order matters: the application comes first, and the system and messages precede the mixer
// that is built on them. Destruction runs the other way, so the mixer goes first.
struct MixerRig {
    QCoreApplication& app = application();
    AlsaTestCards cards;
    std::unique_ptr<MixerSystem> system = makeAlsaMixerSystem();
    ScriptedMessages messages;
    HardwareMixer mixer { *system, messages };
};

// Waits (at most a second) until a descriptor of the device is readable.
bool waitForEvent(const MixerDevice& device)
{
    // Returns false at once when the device has no descriptors, and also on a timeout or a poll
    // error. It consumes nothing; takeChanges does that afterwards.
    std::vector<pollfd> fds;
    for (int fd : device.pollDescriptors())
        fds.push_back({ fd, POLLIN, 0 });
    return !fds.empty() && poll(fds.data(), fds.size(), 1000) > 0;
}

} // namespace

TEST(MixerVolume, SliderPositionsAndPercentages)
{
    using namespace mixervolume;
    // Sliders run upside down, with 0 as full volume: 65535 - 49151 = 16384. As a percentage 49151
    // falls just short of 75 and is cut to 74.
    EXPECT_EQ(positionFor(49151), 16384);
    EXPECT_EQ(percentOfValue(49151), 74);
    EXPECT_EQ(percentOfValue(65535), 100);
    EXPECT_EQ(valueFor(0), 65535u);
    EXPECT_EQ(valueFor(65535), 0u);
    EXPECT_EQ(valueFor(70000), 0u); // beyond the bottom
    // The distance from the top is truncated and then taken from 100: 655 * 100 / 65535 gives 0,
    // hence 100, while 656 gives 1, hence 99.
    EXPECT_EQ(percentOfPosition(0), 100);
    EXPECT_EQ(percentOfPosition(655), 100); // truncated
    EXPECT_EQ(percentOfPosition(656), 99);
    EXPECT_EQ(percentOfPosition(65535), 0);
    EXPECT_EQ(kTickInterval, 3276);
}

TEST(HardwareMixer, ListsTheDefaultCardThenTheConfiguredOnes)
{
    MixerRig rig;
    const QList<MixerDeviceInfo> expected { { "default", "Test Card" }, { "second", "Second Card" } };
    EXPECT_EQ(rig.mixer.FillMixerList(), expected);
}

TEST(HardwareMixer, ReadsAndWritesBothControlsOnTheScaleOfTheSliders)
{
    MixerRig rig;
    ASSERT_TRUE(rig.mixer.SelectMixer("default"));
    EXPECT_TRUE(rig.messages.shown.isEmpty());

    // Master's range is the scale itself; PCM's is 0..255.
    std::uint32_t v = 0;
    ASSERT_TRUE(rig.mixer.GetMasterVolume(v));
    EXPECT_EQ(v, 49151u);
    // One PCM step is worth 65535 / 255 = 257, so 128 reads as 128 * 257 = 32896.
    ASSERT_TRUE(rig.mixer.GetWaveVolume(v));
    EXPECT_EQ(v, 32896u); // 128 of 255

    struct Case {
        MixerControl control;
        std::uint32_t value;
        long stored;
    };
    // Writing rounds to the nearest step: 1000 / 257 is about 3.89, so the card stores 4.
    const Case cases[] = {
        { MixerControl::Wave, 65535, 255 }, { MixerControl::Wave, 0, 0 },       { MixerControl::Wave, 1000, 4 },
        { MixerControl::Master, 65535, 65535 }, { MixerControl::Master, 1, 1 }, { MixerControl::Master, 0, 0 },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(rig.mixer.SetVolume(c.control, c.value));
        const long stored = c.control == MixerControl::Master ? rig.cards.master("default") : rig.cards.pcm("default");
        EXPECT_EQ(stored, c.stored) << c.value;
        // What was written reads back as written, not rounded through the card's range.
        ASSERT_TRUE(rig.mixer.GetVolume(c.control, v));
        // For Wave 1000 the card holds 4, which alone would read as 1028, so the written value has
        // to be remembered.
        EXPECT_EQ(v, c.value);
    }
}

TEST(HardwareMixer, AChangeFromOutsideIsReportedForThatControlOnly)
{
    MixerRig rig;
    std::unique_ptr<MixerDevice> device = rig.system->open("default");
    ASSERT_TRUE(device);
    QList<MixerControl> changed;
    // Opening the device must not itself count as a change.
    ASSERT_TRUE(device->takeChanges(changed));
    EXPECT_TRUE(changed.isEmpty());

    ASSERT_TRUE(rig.cards.changeFromOutside("default", "Master", 13107));
    ASSERT_TRUE(waitForEvent(*device));
    ASSERT_TRUE(device->takeChanges(changed));
    EXPECT_EQ(changed, QList<MixerControl> { MixerControl::Master });
    std::uint32_t v = 0;
    ASSERT_TRUE(device->read(MixerControl::Master, v));
    EXPECT_EQ(v, 13107u);

    ASSERT_TRUE(rig.cards.changeFromOutside("default", "PCM", 51));
    ASSERT_TRUE(waitForEvent(*device));
    // The list still holds Master from the previous call, so takeChanges has to replace its
    // contents, not append to them.
    ASSERT_TRUE(device->takeChanges(changed));
    EXPECT_EQ(changed, QList<MixerControl> { MixerControl::Wave });
    ASSERT_TRUE(device->read(MixerControl::Wave, v));
    EXPECT_EQ(v, 13107u); // 51 of 255
}

TEST(HardwareMixer, ACardWithoutAWaveControlLeavesItAlone)
{
    MixerRig rig;
    ASSERT_TRUE(rig.mixer.SelectMixer("second"));
    EXPECT_TRUE(rig.mixer.HasControl(MixerControl::Master));
    EXPECT_FALSE(rig.mixer.HasControl(MixerControl::Wave));
    // A value other than zero shows whether the failed read touches the output.
    std::uint32_t v = 7;
    EXPECT_FALSE(rig.mixer.GetWaveVolume(v));
    EXPECT_EQ(v, 7u);
    EXPECT_FALSE(rig.mixer.SetWaveVolume(0));
    EXPECT_TRUE(rig.messages.shown.isEmpty());
    ASSERT_TRUE(rig.mixer.GetMasterVolume(v));
    EXPECT_EQ(v, 30000u);
}

TEST(HardwareMixer, AMixerThatCannotBeOpenedSaysErrorAndLeavesNoneCurrent)
{
    MixerRig rig;
    ASSERT_TRUE(rig.mixer.SelectMixer("default"));
    // A failed selection also drops the mixer that was current before, so the calls below have
    // nothing to act on.
    EXPECT_FALSE(rig.mixer.SelectMixer("no_such_card"));
    ASSERT_EQ(rig.messages.texts(), QStringList { "Error" });
    EXPECT_EQ(rig.messages.shown[0].caption, "Spinhall");
    EXPECT_FALSE(rig.mixer.HasMixer());
    std::uint32_t v = 0;
    EXPECT_FALSE(rig.mixer.GetMasterVolume(v));
    EXPECT_FALSE(rig.mixer.SetMasterVolume(0));
    // The refused write did not reach the card selected earlier either.
    EXPECT_EQ(rig.cards.master("default"), 49151);
}
