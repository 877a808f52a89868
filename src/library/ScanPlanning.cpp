/*
 * Builds the scan's plan from the music folders, the mounts and the drive options. The mounts are
 * gone through even when folders are named, because the pseudo devices are collected either way.
 */
#include "library/ScanPlanning.h"

#include "settings/RegistrySettings.h"

#include <QDir>

ScanPlan planScan(const QStringList& musicFolders, const std::vector<MountEntry>& mounts,
                  const DriveOptions& options, const RemovableProbe& isRemovable)
{
    ScanPlan plan;
    for (const MountEntry& m : mounts) {
        // The probe is not asked for major 0, which belongs to no block device.
        const DriveType type = classifyMount(m, m.major != 0 && isRemovable(m));
        if (type == DriveType::Pseudo)
            plan.pseudoDevices.insert(quint64(m.device()));
        else if (musicFolders.isEmpty() && isDriveScanned(type, options))
            plan.roots.push_back({ m.mountPoint, true });
    }
    // A list holding only relative entries leaves the plan without roots: the drives were passed
    // over because the list was not empty.
    for (const QString& folder : musicFolders) {
        // A relative path would depend on the folder the program was started from.
        if (QDir::isAbsolutePath(folder))
            plan.roots.push_back({ QDir::cleanPath(folder), false });
    }
    return plan;
}

ScanPlan planLibraryScan(SettingsStore& store, const DriveOptions& options)
{
    return planScan(readMusicFolders(store), readMountTable(), options,
                    [](const MountEntry& m) { return isRemovableBlockDevice(m.major, m.minor); });
}
