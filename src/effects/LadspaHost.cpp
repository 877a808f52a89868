/*
 * Opens plug-in libraries, wraps the descriptors they export in modules, and keeps the loaded
 * plug-ins in a map by file path. Scan adds to that map and takes nothing out, so the pointers it
 * returns stay valid as long as the host lives. FindModule searches the same map to lead from a
 * filter back to its module. Each plug-in owns both the library handle and the modules that call
 * into it, which fixes the order of teardown.
 */
#include "effects/LadspaHost.h"

#include <QDir>
#include <QFileInfo>

#include <ladspa.h>

#include <dlfcn.h>

namespace {

// A library that keeps giving descriptors is cut off here.
constexpr unsigned long kMaxModules = 4096;

// The checks a host must make before it calls into a descriptor.
bool usable(const LADSPA_Descriptor& d)
{
    // The lanes call these functions without testing them again. activate and deactivate are
    // missing here because they are optional and tested where they are called.
    return d.PortCount > 0 && d.PortDescriptors && d.instantiate && d.connect_port && d.run && d.cleanup;
}

} // namespace

std::unique_ptr<LadspaPlugin> LadspaPlugin::Load(const QString& path)
{
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps
    // one plug-in's symbols from serving another library.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    auto descriptorOf = reinterpret_cast<LADSPA_Descriptor_Function>(dlsym(handle, "ladspa_descriptor"));
    if (!descriptorOf) {
        dlclose(handle);
        return nullptr;
    }
    // From here the plug-in's destructor closes the handle; the failure path above has to do it
    // itself.
    std::unique_ptr<LadspaPlugin> plugin(new LadspaPlugin(path, handle));
    for (unsigned long i = 0; i < kMaxModules; ++i) {
        const LADSPA_Descriptor* d = descriptorOf(i);
        if (!d)
            break;
        // An unusable descriptor is skipped without ending the list. A library with no usable
        // module still counts as a plug-in.
        if (usable(*d))
            plugin->m_modules.push_back(std::make_unique<LadspaModule>(*d));
    }
    return plugin;
}

LadspaPlugin::LadspaPlugin(QString path, void* handle)
    : m_strPath(std::move(path))
    , m_handle(handle)
{
}

LadspaPlugin::~LadspaPlugin()
{
    // Destroying a module calls deactivate and cleanup inside the library. Left to the automatic
    // destruction of members, that would happen after dlclose.
    m_modules.clear(); // quit before their code goes
    dlclose(m_handle);
}

QString LadspaPlugin::FileName() const
{
    return QFileInfo(m_strPath).fileName();
}

QString LadspaPlugin::Description() const
{
    if (m_modules.empty())
        return QFileInfo(m_strPath).completeBaseName();
    const LadspaModule& first = *m_modules.front();
    return first.Maker().isEmpty() ? first.Name() : first.Maker() + QStringLiteral(": ") + first.Name();
}

QString LadspaPlugin::ListText() const
{
    return QStringLiteral("%1  [%2]").arg(Description(), FileName());
}

// ---------------------------------------------------------------------------------------

LadspaHost::LadspaHost(QStringList folders)
    : m_folders(std::move(folders))
{
}

LadspaHost::~LadspaHost() = default;

QStringList LadspaHost::defaultFolders()
{
    const QString path = qEnvironmentVariable("LADSPA_PATH");
    if (!path.isEmpty())
        return path.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return { QDir::homePath() + QStringLiteral("/.ladspa"), QStringLiteral("/usr/local/lib/ladspa"),
             QStringLiteral("/usr/lib/ladspa"), QStringLiteral("/usr/lib64/ladspa") };
}

std::vector<LadspaPlugin*> LadspaHost::Scan()
{
    std::vector<LadspaPlugin*> found;
    QStringList seen; // a folder named twice (or through a link) is looked at once
    for (const QString& folder : m_folders) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        // The canonical path is empty when the folder does not exist.
        if (canonical.isEmpty() || seen.contains(canonical))
            continue;
        seen << canonical;
        const QFileInfoList files = QDir(canonical).entryInfoList({ QStringLiteral("*.so") },
                                                                  QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo& file : files) {
            const QString path = file.absoluteFilePath();
            auto it = m_plugins.find(path);
            // A known path is not loaded again, so its modules keep their state. A library that
            // fails is not remembered and is tried again at the next Scan.
            if (it == m_plugins.end()) {
                std::unique_ptr<LadspaPlugin> plugin = LadspaPlugin::Load(path);
                if (!plugin)
                    continue;
                it = m_plugins.emplace(path, std::move(plugin)).first;
            }
            found.push_back(it->second.get());
        }
    }
    return found;
}

LadspaModule* LadspaHost::FindModule(const DspFilter* filter, LadspaPlugin** plugin) const
{
    if (!filter)
        return nullptr;
    for (const auto& [path, candidate] : m_plugins) {
        for (const auto& module : candidate->Modules()) {
            // Only addresses are compared, so filter is never dereferenced. Without a match,
            // *plugin is left as it was.
            if (module.get() == filter || module->Lane(0) == filter || module->Lane(1) == filter) {
                if (plugin)
                    *plugin = candidate.get();
                return module.get();
            }
        }
    }
    return nullptr;
}
