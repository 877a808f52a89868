// The LADSPA host with real plug-ins: finding libraries, their modules and controls, and
// what the modules do to 16-bit blocks.

#include "PluginFolder.h"

#include "effects/LadspaHost.h"

#include <QFile>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Interleaved 16-bit frames of a sine at hz with a peak of level, the same on every channel.
std::vector<std::int16_t> sine(int rate, int channels, int frames, double hz, double level)
{
    // Samples lie frame by frame, so frame f of channel c is at f * channels + c. At 44100 Hz a
    // 440 Hz wave takes about 100 frames, so the 4410 frames most tests ask for hold 44 cycles,
    // and some sample lands close enough to the crest for a peak check.
    std::vector<std::int16_t> pcm(std::size_t(frames) * std::size_t(channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            pcm[std::size_t(f * channels + c)] =
                std::int16_t(std::lround(level * 32767 * std::sin(2 * std::numbers::pi * hz * f / rate)));
    return pcm;
}

// Starts at the channel's own sample of frame from and steps one whole frame at a time, so the
// other channels never count. Returns 0 when there is nothing to look at.
double peakOf(const std::vector<std::int16_t>& pcm, int channels, int channel, int from = 0)
{
    int peak = 0;
    for (std::size_t i = std::size_t(from * channels + channel); i < pcm.size(); i += std::size_t(channels))
        peak = std::max(peak, std::abs(int(pcm[i])));
    return peak;
}

// Runs blocks of 1152 frames through a filter, as the decoder does.
void runBlocks(DspFilter& filter, std::vector<std::int16_t>& pcm, int channels, int rate)
{
    // The last block is usually short: 4410 frames go through as 1152 three times and then 954.
    // The filter must answer with the frame count it was given, and that holds also when it leaves
    // the block unchanged.
    const int frames = int(pcm.size()) / channels;
    for (int at = 0; at < frames; at += 1152) {
        const int n = std::min(1152, frames - at);
        EXPECT_EQ(filter.ModifySamples(pcm.data() + std::size_t(at * channels), n, 16, channels, rate), n);
    }
}

// The first match in scan order wins. The pointer is borrowed, as the plug-in keeps the module;
// nullptr means no plug-in has one of that name.
LadspaModule* moduleNamed(const std::vector<LadspaPlugin*>& plugins, const QString& name)
{
    for (LadspaPlugin* plugin : plugins)
        for (const auto& module : plugin->Modules())
            if (module->Name() == name)
                return module.get();
    return nullptr;
}

// The index found here is the one that ControlValue and SetControlValue take; -1 means there is no
// such control.
int controlNamed(const LadspaModule& module, const QString& name)
{
    for (std::size_t i = 0; i < module.Controls().size(); ++i)
        if (module.Controls()[i].name == name)
            return int(i);
    return -1;
}

// A host over a folder holding these system plug-ins.
struct Host {
    // The host is already built on the folder's path when this body runs, and the files arrive
    // afterwards. That works because the folder is only read by Scan, which therefore has to come
    // last.
    explicit Host(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            folder.add(QString::fromLatin1(name));
        plugins = host.Scan();
    }
    LadspaModule& module(const char* name)
    {
        LadspaModule* m = moduleNamed(plugins, QString::fromLatin1(name));
        EXPECT_TRUE(m) << name;
        return *m;
    }
    // Members are built in this order, and host asks folder for its path, so folder has to stay
    // first.
    PluginFolder folder;
    LadspaHost host { { folder.path() } };
    std::vector<LadspaPlugin*> plugins;
};

} // namespace

TEST(LadspaHost, FindsThePluginLibrariesOfItsFoldersAndSkipsTheRest)
{
    PluginFolder first;
    first.add(QStringLiteral("delay.so"));
    first.add(QStringLiteral("cmt.so"));
    first.add(QStringLiteral("notaplugin.so"), true);
    first.add(QStringLiteral("empty.so"), true);
    // This file has the right ending but cannot be loaded, while the copy of amp.so below could be
    // loaded but ends in .txt. Neither may show up in the list.
    QFile garbage(first.path() + QStringLiteral("garbage.so"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a library");
    garbage.close();
    QFile::copy(kSystemPlugins + QStringLiteral("amp.so"), first.path() + QStringLiteral("amp.so.txt"));
    PluginFolder second;
    second.add(QStringLiteral("amp_1181.so"));

    // A missing folder is passed over, and the first folder, named twice, still lists its plug-ins
    // once.
    LadspaHost host({ first.path(), QStringLiteral("/no/such/folder"), second.path(), first.path() });
    const std::vector<LadspaPlugin*> plugins = host.Scan();
    QStringList texts;
    for (const LadspaPlugin* plugin : plugins)
        texts << plugin->ListText();
    // Folders keep the order they were given in, and files are sorted by name within each:
    // amp_1181.so comes last because its folder does. A label names a single module even for
    // cmt.so, which has more than 40, and a library without modules shows its file name without
    // the ending.
    EXPECT_EQ(texts, QStringList({
                         "CMT (http://www.ladspa.org/cmt, plugin by Richard W.E. Furse): Ambisonic Decoder (B-Format "
                         "to Cube)  [cmt.so]",
                         "Richard Furse (LADSPA example plugins): Simple Delay Line  [delay.so]",
                         "empty  [empty.so]",
                         "Steve Harris <steve@plugin.org.uk>: Simple amplifier  [amp_1181.so]",
                     }));
    EXPECT_GT(plugins[0]->Modules().size(), 40u);
    EXPECT_TRUE(plugins[2]->Modules().empty());
    EXPECT_EQ(plugins[3]->FilePath(), second.path() + QStringLiteral("amp_1181.so"));

    // A second look loads nothing twice: the same plug-ins, the same modules.
    const std::vector<LadspaPlugin*> again = host.Scan();
    // The vectors hold pointers, so being equal means the very same objects in the same order, not
    // just plug-ins with equal labels.
    EXPECT_EQ(again, plugins);
    LadspaPlugin* owner = nullptr;
    LadspaModule* amp = plugins[3]->Modules().front().get();
    // A lane is a filter of its own, yet the lookup leads from it back to the module it belongs to
    // and fills in the plug-in that owns that module. It needs no Init first. A null filter finds
    // nothing.
    EXPECT_EQ(host.FindModule(amp->Lane(1), &owner), amp);
    EXPECT_EQ(owner, plugins[3]);
    EXPECT_EQ(host.FindModule(nullptr), nullptr);
}

TEST(LadspaHost, FoldersComeFromLadspaPathOrTheUsualPlaces)
{
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing, so the check at the end can put back exactly what was there.
    const QByteArray old = qgetenv("LADSPA_PATH");
    // The empty entry between the two colons must not turn into a folder.
    qputenv("LADSPA_PATH", "/opt/a::/opt/b");
    EXPECT_EQ(LadspaHost::defaultFolders(), QStringList({ "/opt/a", "/opt/b" }));
    qunsetenv("LADSPA_PATH");
    EXPECT_TRUE(LadspaHost::defaultFolders().contains(QStringLiteral("/usr/lib/ladspa")));
    EXPECT_TRUE(LadspaHost::defaultFolders().contains(QStringLiteral("/usr/local/lib/ladspa")));
    if (!old.isNull())
        qputenv("LADSPA_PATH", old);
}

TEST(LadspaControls, RangesAndStartingValuesFollowThePortHints)
{
    Host h { "amp.so", "amp_1181.so", "delay.so", "delay_1898.so" };
    struct Case {
        const char* module;
        const char* control;
        float lower, upper, initial;
        bool logarithmic;
    };
    // The ranges come from the plug-ins' own hints, except where one end is left open. Mono
    // Amplifier's gain starts at 1, which is 1 above its closed end 0, so its upper end becomes 0
    // + 4 * 1 = 4.
    const Case cases[] = {
        { "Simple amplifier", "Amps gain (dB)", -70, 70, 0, false },
        // Open above: four times as far from the start as the closed end.
        { "Mono Amplifier", "Gain", 0, 4, 1, false },
        { "Simple Delay Line", "Delay (Seconds)", 0, 5, 1, false },
        { "Simple Delay Line", "Dry/Wet Balance", 0, 1, 0.5f, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " / " + c.control);
        LadspaModule& module = h.module(c.module);
        const int i = controlNamed(module, QString::fromLatin1(c.control));
        ASSERT_GE(i, 0);
        const LadspaControl& control = module.Controls()[std::size_t(i)];
        EXPECT_FLOAT_EQ(control.lower, c.lower);
        EXPECT_FLOAT_EQ(control.upper, c.upper);
        EXPECT_FLOAT_EQ(control.initial, c.initial);
        EXPECT_EQ(control.logarithmic, c.logarithmic);
        // The module holds its starting values from the scan on, before any Init.
        EXPECT_FLOAT_EQ(module.ControlValue(i), c.initial);
    }
    // Values are kept inside the range.
    LadspaModule& amp = h.module("Simple amplifier");
    amp.SetControlValue(0, 500.0f);
    EXPECT_FLOAT_EQ(amp.ControlValue(0), 70.0f);
    // Not-a-number compares false with both limits, so a plain clamp could let it through to the
    // plug-in. It has to land on the lower end instead.
    amp.SetControlValue(0, std::nanf(""));
    EXPECT_FLOAT_EQ(amp.ControlValue(0), -70.0f);
}

TEST(LadspaControls, SliderStepsCoverTheRange)
{
    LadspaControl linear;
    linear.lower = -70;
    linear.upper = 70;
    LadspaControl logarithmic;
    logarithmic.lower = 20;
    logarithmic.upper = 20000;
    logarithmic.logarithmic = true;
    LadspaControl whole;
    whole.lower = 1;
    whole.upper = 8;
    whole.integer = true;
    LadspaControl toggle;
    toggle.toggled = true;

    struct Case {
        const char* what;
        // A reference, so the rows share the controls built above, which outlive the table.
        const LadspaControl& control;
        int position;
        float value;
        const char* text;
    };
    // A linear step is 140 / 1000 = 0.14, so position 500 is -70 + 70 = 0. Halfway on the
    // logarithmic control is the geometric mean, 20 * sqrt(1000) = 632.456, not the arithmetic
    // one. A whole-number control has one position per value: 1 to 8 gives 0 to 7, and position 3
    // is 1 + 3 = 4.
    const Case cases[] = {
        { "linear bottom", linear, 0, -70, "-70.0" },     { "linear middle", linear, 500, 0, "0" },
        { "linear step", linear, 501, 0.14f, "0.14" },    { "linear top", linear, 1000, 70, "70.0" },
        { "log middle", logarithmic, 500, 632.456f, "632" }, { "log top", logarithmic, 1000, 20000, "20000" },
        { "whole step", whole, 3, 4, "4" },                { "whole top", whole, 7, 8, "8" },
        { "toggle on", toggle, 1, 1, "on" },               { "toggle off", toggle, 0, 0, "off" },
    };
    EXPECT_EQ(controlSliderMax(whole), 7);
    EXPECT_EQ(controlSliderMax(toggle), 1);
    EXPECT_EQ(controlSliderMax(linear), 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tolerance grows with the value, and the fixed part keeps the rows whose value is 0
        // from demanding an exact zero.
        EXPECT_NEAR(controlFromSlider(c.control, c.position), c.value, std::abs(c.value) * 1e-4 + 1e-4);
        // The way back has to round to the nearest position: (0.14 + 70) / 140 * 1000 is 501 only
        // up to float error, and cutting off the fraction could give 500.
        EXPECT_EQ(controlToSlider(c.control, c.value), c.position);
        EXPECT_EQ(controlValueText(c.control, c.value), c.text);
    }
}

TEST(LadspaModule, MonoAmplifierRunsOncePerChannelAtItsGain)
{
    Host h { "amp_1181.so" };
    LadspaModule& amp = h.module("Simple amplifier");
    // 10^(-6.0206 / 20) is 0.5, so the sine at half of full scale should peak at a quarter. The
    // value is set before Init and must still hold after it.
    amp.SetControlValue(0, -6.0206f); // half the amplitude
    ASSERT_TRUE(amp.Init(44100));
    EXPECT_TRUE(amp.IsInitialised());

    for (int channels : { 1, 2 }) {
        SCOPED_TRACE(channels);
        // Prepare changes the channel count of a running module, with no second Init. Reading each
        // channel's peak shows that a plug-in with one input works on both sides of a stereo
        // block.
        amp.Prepare(44100, channels);
        std::vector<std::int16_t> pcm = sine(44100, channels, 4410, 440, 0.5);
        runBlocks(amp, pcm, channels, 44100);
        for (int c = 0; c < channels; ++c)
            EXPECT_NEAR(peakOf(pcm, channels, c), 0.25 * 32767, 40);
    }
    // The value changes while the module runs.
    amp.SetControlValue(0, 0.0f);
    std::vector<std::int16_t> pcm = sine(44100, 2, 4410, 440, 0.5);
    runBlocks(amp, pcm, 2, 44100);
    EXPECT_NEAR(peakOf(pcm, 2, 1), 0.5 * 32767, 40);

    // A block of another format than prepared, or a module quit, passes unchanged.
    std::vector<std::int16_t> other = sine(48000, 2, 2000, 440, 0.5);
    const std::vector<std::int16_t> original = other;
    // At -20 dB a block processed by mistake would show plainly: its peak would drop from about
    // 16384 to about 1638.
    amp.SetControlValue(0, -20.0f);
    runBlocks(amp, other, 2, 48000);
    EXPECT_EQ(other, original);
    amp.Quit();
    EXPECT_FALSE(amp.IsInitialised());
    // Rate and channels match the prepared format again here, so only Quit can be the reason the
    // block stays as it was.
    runBlocks(amp, other, 2, 44100);
    EXPECT_EQ(other, original);
}

TEST(LadspaModule, StereoPluginTakesLeftAndRightTogetherAndAMonoSongOnBoth)
{
    Host h { "amp.so" };
    LadspaModule& amp = h.module("Stereo Amplifier");
    amp.SetControlValue(0, 2.0f);
    ASSERT_TRUE(amp.Init(44100));
    std::vector<std::int16_t> stereo = sine(44100, 2, 4410, 440, 0.25);
    // Unequal sides show that left and right are neither swapped nor mixed: at a gain of 2 the
    // left goes from 0.25 to 0.5 and the right from 0.125 to 0.25.
    for (std::size_t i = 1; i < stereo.size(); i += 2)
        stereo[i] = std::int16_t(stereo[i] / 2); // the right at half the level
    // Init alone readies the module for stereo at its rate; the mono song further down needs a
    // Prepare.
    runBlocks(amp, stereo, 2, 44100);
    EXPECT_NEAR(peakOf(stereo, 2, 0), 0.5 * 32767, 40);
    EXPECT_NEAR(peakOf(stereo, 2, 1), 0.25 * 32767, 40);

    amp.Prepare(44100, 1);
    std::vector<std::int16_t> mono = sine(44100, 1, 4410, 440, 0.25);
    runBlocks(amp, mono, 1, 44100);
    EXPECT_NEAR(peakOf(mono, 1, 0), 0.5 * 32767, 40);

    // Louder than full scale clips instead of wrapping round.
    amp.SetControlValue(0, 4.0f);
    std::vector<std::int16_t> loud = sine(44100, 1, 4410, 440, 0.5);
    runBlocks(amp, loud, 1, 44100);
    // 0.5 * 4 is twice full scale, so both ends are reached, and the negative one goes a step
    // further than the positive.
    EXPECT_EQ(*std::max_element(loud.begin(), loud.end()), 32767);
    EXPECT_EQ(*std::min_element(loud.begin(), loud.end()), -32768);
}

TEST(LadspaModule, EachDeckHasItsOwnDelayLineAtItsOwnRate)
{
    Host h { "delay.so" };
    LadspaModule& delay = h.module("Simple Delay Line");
    delay.SetControlValue(0, 0.1f); // seconds
    delay.SetControlValue(1, 1.0f); // all wet: only the echo is heard
    ASSERT_TRUE(delay.Init(44100));
    DspFilter* deckA = delay.Lane(0);
    DspFilter* deckB = delay.Lane(1);
    ASSERT_NE(deckA, deckB);
    deckB->Prepare(22050, 1);

    // An impulse on deck A comes out 0.1 s later; deck B, fed silence at the same time,
    // hears none of it, and its own impulse comes back after 0.1 s of its own rate.
    std::vector<std::int16_t> a(std::size_t(8820) * 2, 0);
    a[0] = a[1] = 20000;
    std::vector<std::int16_t> b(4410, 0);
    // Deck B runs at half the rate, so it gets half as many frames, 576 for 1152, to cover the
    // same stretch of time.
    for (int at = 0; at < 8820; at += 1152) {
        const int n = std::min(1152, 8820 - at);
        deckA->ModifySamples(a.data() + std::size_t(at) * 2, n, 16, 2, 44100);
        if (at / 2 < 4410)
            deckB->ModifySamples(b.data() + at / 2, std::min(576, 4410 - at / 2), 16, 1, 22050);
    }
    EXPECT_EQ(a[0], 0);
    EXPECT_NEAR(a[4410 * 2], 20000, 2);
    EXPECT_NEAR(a[4410 * 2 + 1], 20000, 2);
    EXPECT_EQ(peakOf(b, 1, 0), 0);

    // Deck B has heard only silence so far, so whatever comes out is this impulse. At 22050 Hz 0.1
    // s is 2205 frames; with deck A's rate the echo would come at 4410, past the end of the block.
    std::vector<std::int16_t> b2(4410, 0);
    b2[0] = 10000;
    runBlocks(*deckB, b2, 1, 22050);
    EXPECT_EQ(b2[0], 0);
    EXPECT_NEAR(b2[2205], 10000, 2);
}

TEST(LadspaModule, WildOutputBecomesSilenceOrFullScaleAndARefusalFailsInit)
{
    PluginFolder folder;
    folder.add(QStringLiteral("faults.so"), true);
    LadspaHost host({ folder.path() });
    const std::vector<LadspaPlugin*> plugins = host.Scan();
    ASSERT_EQ(plugins.size(), 1u);
    LadspaModule* wild = moduleNamed(plugins, QStringLiteral("Wild output"));
    LadspaModule* refuser = moduleNamed(plugins, QStringLiteral("Refuser"));
    ASSERT_TRUE(wild && refuser);

    ASSERT_TRUE(wild->Init(44100));
    // Wild output never reads its input and counts samples from zero in each new instance, so six
    // frames go twice through not-a-number, +1e9 and -1e9. Converting any of these straight to 16
    // bits is undefined in C++, so they have to be caught before the conversion.
    std::vector<std::int16_t> pcm = sine(44100, 1, 6, 440, 0.5);
    wild->Prepare(44100, 1);
    runBlocks(*wild, pcm, 1, 44100);
    EXPECT_EQ(pcm, (std::vector<std::int16_t> { 0, 32767, -32768, 0, 32767, -32768 }));

    // The plug-in's instantiate returns NULL, which must come out as a failed Init. Running the
    // module afterwards is still allowed and leaves the block alone.
    EXPECT_FALSE(refuser->Init(44100));
    EXPECT_FALSE(refuser->IsInitialised());
    std::vector<std::int16_t> untouched = sine(44100, 2, 100, 440, 0.5);
    const std::vector<std::int16_t> original = untouched;
    runBlocks(*refuser, untouched, 2, 44100);
    EXPECT_EQ(untouched, original);
}
