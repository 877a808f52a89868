#pragma once
// What the plug-in dialog does, without the widgets: the list of plug-ins with "(none)"
// first, the modules of the selected one, and when modules are started and quit.
//
//   list selection   the active module is taken off the decks and quit; the module
//                    the previous plug-in's box showed is quit; the new plug-in's first
//                    module is started (Init at the current song's rate).
//   module selection the active module is taken off and quit; the module started last
//                    through the box or configured is quit; the new one is started.
//   Configure        the selected module becomes the last one touched.
//   Close            the selected module of a real plug-in becomes active, or none.
//
// A module is always taken off the decks before it is quit or started again: the main
// player takes the active module off both decks when it is set to none, and no deck
// carries any other.
//
// The dialog opens on the active module, when there is one, so that Close keeps it and
// Cancel changes nothing.

#include <QString>

#include <functional>
#include <vector>

class DspFilter;
class LadspaHost;
class LadspaModule;
class LadspaPlugin;
class MessageService;

class DspModuleChooser {
public:
    struct Hooks {
        std::function<DspFilter*()> activeModule;        // the main player's module, or none
        std::function<void(DspFilter*)> setActiveModule; // none also takes it off both decks
        std::function<int()> songRate;                   // the rate a module starts at
        std::function<void()> beforePluginsRun;          // once, before any library is loaded
    };

    DspModuleChooser(LadspaHost& host, MessageService& messages, Hooks hooks);

    // Finds the plug-ins and selects the active module's plug-in and module.
    void Open();

    // List rows: 0 is "(none)", row i + 1 is plug-in i.
    QStringList ListTexts() const;
    int ListRow() const { return m_nListRow; }              // -1 when nothing is selected
    // The selected plug-in's modules (the box), and the box's selection (-1: none).
    QStringList ModuleNames() const;
    int ModuleIndex() const { return m_nModule; }

    void SelectListRow(int row);
    void SelectModule(int index);
    // The selected module, now the last one touched, for its configuration; null when
    // the box is empty.
    LadspaModule* Configure();
    void Close();

    LadspaPlugin* SelectedPlugin() const;
    LadspaModule* SelectedModule() const;

private:
    void EndActiveModule();
    void Start(LadspaModule& module);

    LadspaHost& m_host;
    MessageService& m_messages;
    Hooks m_hooks;
    bool m_bPluginsRun = false;
    std::vector<LadspaPlugin*> m_plugins;
    int m_nListRow = -1;
    int m_nModule = -1;
    bool m_bRealPlugin = false;           // the list's selection is a plug-in, not "(none)"
    LadspaModule* m_pLastTouched = nullptr;
};
