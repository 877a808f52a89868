#pragma once
// The LADSPA plug-in libraries on this machine.
//
// A plug-in is a shared library ("*.so") in one of the plug-in folders that exports
// `ladspa_descriptor`; its modules are the descriptors that function gives for 0, 1,
// 2, ... until it gives none.  The folders are those of LADSPA_PATH (separated by ":"),
// or when it is unset ~/.ladspa, /usr/local/lib/ladspa, /usr/lib/ladspa and
// /usr/lib64/ladspa.
//
// Loading a library runs its code: the main window saves what it must not lose before
// the first Scan.  A library that is a plug-in stays loaded as long as the host; any
// other is unloaded at once.  Thread: user-interface thread.

#include "effects/LadspaModule.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class LadspaPlugin {
public:
    // The plug-in in the library at path, or null when it cannot be loaded or does not
    // export ladspa_descriptor.
    static std::unique_ptr<LadspaPlugin> Load(const QString& path);
    ~LadspaPlugin();
    LadspaPlugin(const LadspaPlugin&) = delete;
    LadspaPlugin& operator=(const LadspaPlugin&) = delete;

    const QString& FilePath() const { return m_strPath; }
    QString FileName() const;
    // Its first module's maker and name ("Maker: Name"), or the file's name when it has none.
    QString Description() const;
    // The list entry: "description  [file name]".
    QString ListText() const;
    const std::vector<std::unique_ptr<LadspaModule>>& Modules() const { return m_modules; }

private:
    LadspaPlugin(QString path, void* handle);

    QString m_strPath;
    void* m_handle;
    std::vector<std::unique_ptr<LadspaModule>> m_modules;
};

class LadspaHost {
public:
    explicit LadspaHost(QStringList folders = defaultFolders());
    ~LadspaHost();
    LadspaHost(const LadspaHost&) = delete;
    LadspaHost& operator=(const LadspaHost&) = delete;

    static QStringList defaultFolders();
    const QStringList& Folders() const { return m_folders; }

    // Looks through the folders and loads the plug-ins not loaded yet.  Returns every
    // plug-in found in the folders now, by folder and then by file name.
    std::vector<LadspaPlugin*> Scan();

    // The loaded module that filter is (or one of whose lanes it is), and its plug-in.
    LadspaModule* FindModule(const DspFilter* filter, LadspaPlugin** plugin = nullptr) const;

private:
    QStringList m_folders;
    std::map<QString, std::unique_ptr<LadspaPlugin>> m_plugins; // by file path
};
