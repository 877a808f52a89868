/*
 * Holds the dialog's selection as a list row and a module index, and starts and quits modules as
 * it changes. Open comes first, since rows are looked up in the list its scan returned. Both
 * Select methods release the active module, quit the one left behind where one is recorded, move
 * the selection and start the new module. A module is made active again only in Close. Apart from
 * beforePluginsRun, the hooks are called without a check, so they must be set.
 */
#include "effects/DspModuleChooser.h"

#include "effects/LadspaHost.h"
#include "platform/Messages.h"

DspModuleChooser::DspModuleChooser(LadspaHost& host, MessageService& messages, Hooks hooks)
    : m_host(host)
    , m_messages(messages)
    , m_hooks(std::move(hooks))
{
}

void DspModuleChooser::Open()
{
    if (!m_bPluginsRun) {
        m_bPluginsRun = true;
        if (m_hooks.beforePluginsRun)
            m_hooks.beforePluginsRun();
    }
    m_plugins = m_host.Scan();
    m_nListRow = -1;
    m_nModule = -1;
    m_bRealPlugin = false;
    m_pLastTouched = nullptr;

    LadspaPlugin* plugin = nullptr;
    LadspaModule* active = m_host.FindModule(m_hooks.activeModule(), &plugin);
    // With no active module the row stays at -1, nothing selected, which differs from row 0,
    // "(none)".
    if (!active)
        return;
    for (std::size_t row = 0; row < m_plugins.size(); ++row) {
        if (m_plugins[row] != plugin)
            continue;
        const auto& modules = plugin->Modules();
        for (std::size_t i = 0; i < modules.size(); ++i) {
            if (modules[i].get() == active) {
                // Row 0 is "(none)", so the plug-in at index 2 is shown in row 3.
                m_nListRow = int(row) + 1;
                m_nModule = int(i);
                m_bRealPlugin = true;
                m_pLastTouched = active;
            }
        }
    }
}

QStringList DspModuleChooser::ListTexts() const
{
    QStringList texts { QStringLiteral("(none)") };
    for (const LadspaPlugin* plugin : m_plugins)
        texts << plugin->ListText();
    return texts;
}

QStringList DspModuleChooser::ModuleNames() const
{
    QStringList names;
    if (const LadspaPlugin* plugin = SelectedPlugin()) {
        for (const auto& module : plugin->Modules())
            names << module->Name();
    }
    return names;
}

LadspaPlugin* DspModuleChooser::SelectedPlugin() const
{
    // Rows -1 and 0 both give null, so callers need not tell "nothing selected" from "(none)".
    return m_nListRow > 0 && m_nListRow <= int(m_plugins.size()) ? m_plugins[std::size_t(m_nListRow - 1)] : nullptr;
}

LadspaModule* DspModuleChooser::SelectedModule() const
{
    const LadspaPlugin* plugin = SelectedPlugin();
    if (!plugin || m_nModule < 0 || m_nModule >= int(plugin->Modules().size()))
        return nullptr;
    return plugin->Modules()[std::size_t(m_nModule)].get();
}

void DspModuleChooser::EndActiveModule()
{
    DspFilter* active = m_hooks.activeModule();
    if (!active)
        return;
    // An active filter that the host does not know is still taken off the decks below, but not
    // quit.
    LadspaModule* module = m_host.FindModule(active);
    m_hooks.setActiveModule(nullptr); // off both decks first
    if (module)
        module->Quit();
}

void DspModuleChooser::Start(LadspaModule& module)
{
    if (!module.Init(m_hooks.songRate()))
        m_messages.show({ QStringLiteral("The plug-in \"%1\" could not be started.").arg(module.Name()), appTitle(),
                          MsgIcon::Warning });
}

void DspModuleChooser::SelectListRow(int row)
{
    EndActiveModule();
    // The flag, row and index still describe the old selection here; they must not change before
    // its module has been quit.
    if (m_bRealPlugin) {
        if (LadspaModule* shown = SelectedModule())
            shown->Quit();
    }
    m_nListRow = row;
    m_nModule = -1;
    // For "(none)", or a plug-in without modules, nothing is started and the index stays at -1.
    if (LadspaPlugin* plugin = SelectedPlugin(); plugin && !plugin->Modules().empty()) {
        Start(*plugin->Modules().front());
        m_nModule = 0;
    }
    m_pLastTouched = nullptr;
    m_bRealPlugin = row > 0;
}

void DspModuleChooser::SelectModule(int index)
{
    EndActiveModule();
    if (m_bRealPlugin && m_pLastTouched)
        m_pLastTouched->Quit();
    m_nModule = index;
    // The index is checked inside SelectedModule: one outside the box gives null, and nothing is
    // started.
    m_pLastTouched = SelectedModule();
    if (m_pLastTouched)
        Start(*m_pLastTouched);
}

LadspaModule* DspModuleChooser::Configure()
{
    if (LadspaModule* module = SelectedModule())
        m_pLastTouched = module;
    return SelectedModule();
}

void DspModuleChooser::Close()
{
    LadspaModule* chosen = m_bRealPlugin ? SelectedModule() : nullptr;
    // If the choice is already active, it is not taken off first, so keeping it does not pass
    // through none.
    if (m_hooks.activeModule() != chosen)
        m_hooks.setActiveModule(nullptr);
    if (chosen)
        m_hooks.setActiveModule(chosen);
}
