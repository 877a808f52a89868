#pragma once
// What a drive scan walks: the music folders named in the settings, or else the drives.
//
// Music folders (settings/MusicFolders.h): when any are stored, the scan walks exactly
// those folders in that order; an empty, relative, unreadable or vanished entry
// contributes nothing.  Otherwise every mounted file system that the drive options
// select is walked, in mount-table order.

#include "library/DriveScanner.h"
#include "library/MountTable.h"
#include "settings/MusicFolders.h"

#include <QStringList>

#include <vector>

class SettingsStore;

ScanPlan planScan(const QStringList& musicFolders, const std::vector<MountEntry>& mounts,
                  const DriveOptions& options, const RemovableProbe& isRemovable);

// planScan over this system's settings, mount table and sysfs.
ScanPlan planLibraryScan(SettingsStore& store, const DriveOptions& options);
