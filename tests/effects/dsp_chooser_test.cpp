// The plug-in dialog's rules without its widgets: which module is started, quit and
// made active as the DJ picks plug-ins and modules, with real plug-ins.

#include "PluginFolder.h"

#include "effects/DspModuleChooser.h"
#include "effects/LadspaHost.h"
#include "platform/Messages.h"

#include <dlfcn.h>

namespace {

// Stands in for the main player: the active module, and whether anything was still
// started when it was taken off the decks.
struct Player {
    DspFilter* active = nullptr;
    int rate = 48000;
    QStringList events;
    bool pluginLoadedWhenSaved = false;
};

struct Chooser {
    explicit Chooser(std::initializer_list<const char*> plugins)
    {
        for (const char* name : plugins)
            folder.add(QString::fromLatin1(name), QByteArray(name) == "faults.so" || QByteArray(name) == "empty.so");
    }
    DspModuleChooser make()
    {
        DspModuleChooser::Hooks hooks;
        hooks.activeModule = [this] { return player.active; };
        hooks.setActiveModule = [this](DspFilter* module) {
            // Taking a module off must come before it is quit: it is still running here.
            LadspaModule* off = host.FindModule(player.active);
            player.events << (module ? QStringLiteral("active ") + host.FindModule(module)->Name()
                                     : QStringLiteral("none") + (off && off->IsInitialised() ? " (was running)" : ""));
            player.active = module;
        };
        hooks.songRate = [this] { return player.rate; };
        hooks.beforePluginsRun = [this] {
            player.events << QStringLiteral("saved");
            const QByteArray path = QFile::encodeName(folder.path() + QStringLiteral("amp_1181.so"));
            if (void* loaded = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD)) {
                player.pluginLoadedWhenSaved = true;
                dlclose(loaded);
            }
        };
        return DspModuleChooser(host, messages, std::move(hooks));
    }
    LadspaModule& module(int row, int index) const
    {
        return *plugins().at(std::size_t(row - 1))->Modules().at(std::size_t(index));
    }
    std::vector<LadspaPlugin*> plugins() const { return const_cast<LadspaHost&>(host).Scan(); }

    PluginFolder folder;
    LadspaHost host { { folder.path() } };
    ScriptedMessages messages;
    Player player;
};

} // namespace

TEST(DspModuleChooser, SavesBeforeLoadingAndListsNoneFirst)
{
    Chooser c { "amp_1181.so", "delay.so" };
    DspModuleChooser chooser = c.make();
    chooser.Open();
    EXPECT_EQ(c.player.events, QStringList { "saved" });
    EXPECT_FALSE(c.player.pluginLoadedWhenSaved);
    EXPECT_EQ(chooser.ListTexts(),
              QStringList({ "(none)", "Steve Harris <steve@plugin.org.uk>: Simple amplifier  [amp_1181.so]",
                            "Richard Furse (LADSPA example plugins): Simple Delay Line  [delay.so]" }));
    EXPECT_EQ(chooser.ListRow(), -1);
    EXPECT_TRUE(chooser.ModuleNames().isEmpty());

    // No plug-in folder at all: only "(none)", and Close leaves no module active.
    LadspaHost nowhere({ QStringLiteral("/no/such/folder") });
    ScriptedMessages messages;
    DspFilter* active = nullptr;
    DspModuleChooser empty(nowhere, messages,
                           { [&] { return active; }, [&](DspFilter* m) { active = m; }, [] { return 44100; }, {} });
    empty.Open();
    EXPECT_EQ(empty.ListTexts(), QStringList { "(none)" });
    empty.Close();
    EXPECT_EQ(active, nullptr);
}

TEST(DspModuleChooser, PickingAPluginStartsItsFirstModuleAndCloseMakesItActive)
{
    Chooser c { "amp.so", "delay.so" };
    DspModuleChooser chooser = c.make();
    chooser.Open();
    chooser.SelectListRow(1);
    EXPECT_EQ(chooser.ModuleNames(), QStringList({ "Mono Amplifier", "Stereo Amplifier" }));
    EXPECT_EQ(chooser.ModuleIndex(), 0);
    LadspaModule& mono = c.module(1, 0);
    LadspaModule& stereo = c.module(1, 1);
    EXPECT_TRUE(mono.IsInitialised());

    // The first change of module leaves module 0 running (it was started by the list,
    // not touched through the box); the next quits the one it started.
    chooser.SelectModule(1);
    EXPECT_TRUE(mono.IsInitialised());
    EXPECT_TRUE(stereo.IsInitialised());
    chooser.SelectModule(0);
    EXPECT_FALSE(stereo.IsInitialised());
    EXPECT_TRUE(mono.IsInitialised());
    EXPECT_EQ(chooser.Configure(), &mono);

    chooser.Close();
    EXPECT_EQ(c.player.active, &mono);
    EXPECT_EQ(c.player.events.last(), "active Mono Amplifier");
}

TEST(DspModuleChooser, AnotherChoiceTakesTheActiveModuleOffTheDecksBeforeQuittingIt)
{
    Chooser c { "amp_1181.so", "delay.so" };
    {
        DspModuleChooser chooser = c.make();
        chooser.Open();
        chooser.SelectListRow(1);
        chooser.Close();
    }
    LadspaModule& amp = c.module(1, 0);
    LadspaModule& delay = c.module(2, 0);
    ASSERT_EQ(c.player.active, &amp);

    // Opening again shows the active module; Cancel without a change keeps it.
    {
        DspModuleChooser chooser = c.make();
        chooser.Open();
        EXPECT_EQ(chooser.ListRow(), 1);
        EXPECT_EQ(chooser.ModuleIndex(), 0);
    }
    EXPECT_EQ(c.player.active, &amp);
    EXPECT_TRUE(amp.IsInitialised());

    // Another plug-in, then Cancel: the old module is off the decks and quit, none active.
    c.player.events.clear();
    {
        DspModuleChooser chooser = c.make();
        chooser.Open();
        chooser.SelectListRow(2);
        EXPECT_TRUE(delay.IsInitialised());
    }
    EXPECT_EQ(c.player.events, QStringList({ "saved", "none (was running)" }));
    EXPECT_EQ(c.player.active, nullptr);
    EXPECT_FALSE(amp.IsInitialised());
}

TEST(DspModuleChooser, NoneAndEmptyPluginsLeaveNoModuleActive)
{
    Chooser c { "amp_1181.so", "empty.so" };
    struct Case {
        const char* what;
        int row;
    };
    for (const Case& k : { Case { "(none)", 0 }, Case { "a plug-in without modules", 2 } }) {
        SCOPED_TRACE(k.what);
        {
            DspModuleChooser chooser = c.make();
            chooser.Open();
            chooser.SelectListRow(1);
            chooser.Close();
        }
        LadspaModule& amp = c.module(1, 0);
        ASSERT_EQ(c.player.active, &amp);
        DspModuleChooser chooser = c.make();
        chooser.Open();
        chooser.SelectListRow(k.row);
        EXPECT_TRUE(chooser.ModuleNames().isEmpty());
        EXPECT_EQ(chooser.ModuleIndex(), -1);
        EXPECT_EQ(chooser.Configure(), nullptr);
        chooser.Close();
        EXPECT_EQ(c.player.active, nullptr);
        EXPECT_FALSE(amp.IsInitialised());
    }
}

TEST(DspModuleChooser, ModulesStartAtTheSongRateAndARefusalIsReported)
{
    Chooser c { "delay.so", "faults.so" };
    c.player.rate = 22050;
    DspModuleChooser chooser = c.make();
    chooser.Open();
    chooser.SelectListRow(1);
    // Started at 22050 Hz: a 0.1 s delay is 2205 frames of a 22050 Hz song.
    LadspaModule& delay = c.module(1, 0);
    delay.SetControlValue(0, 0.1f);
    delay.SetControlValue(1, 1.0f);
    std::vector<std::int16_t> pcm(4000, 0);
    pcm[0] = pcm[1] = 8000;
    delay.ModifySamples(pcm.data(), 2000, 16, 2, 22050);
    EXPECT_EQ(pcm[0], 0);
    std::vector<std::int16_t> more(4000, 0);
    delay.ModifySamples(more.data(), 2000, 16, 2, 22050);
    EXPECT_NEAR(more[(2205 - 2000) * 2], 8000, 2);

    chooser.SelectListRow(2);
    chooser.SelectModule(1); // "Refuser"
    ASSERT_EQ(c.messages.texts(), QStringList { "The plug-in \"Refuser\" could not be started." });
    EXPECT_EQ(c.messages.shown[0].icon, MsgIcon::Warning);
}
