#pragma once
// What a drive scan walks: the music folders named in the settings, or else the drives.
//
// Music folders: the settings key "Software\Quillon\Spinhall\Music Folders\" may hold
// string values "Folder1", "Folder2", ... (consecutive from 1).  When "Folder1" is
// present and not empty, the scan walks exactly those folders in that order; an empty,
// relative, unreadable or vanished entry contributes nothing.  Otherwise every mounted file system that the
// drive options select is walked, in mount-table order.

#include "library/DriveScanner.h"
#include "library/MountTable.h"

#include <QStringList>

#include <vector>

class SettingsStore;

// The non-empty folder values in order; empty when "Folder1" is missing or empty.
QStringList readMusicFolders(SettingsStore& store);

ScanPlan planScan(const QStringList& musicFolders, const std::vector<MountEntry>& mounts,
                  const DriveOptions& options, const RemovableProbe& isRemovable);

// planScan over this system's settings, mount table and sysfs.
ScanPlan planLibraryScan(SettingsStore& store, const DriveOptions& options);
