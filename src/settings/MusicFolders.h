#pragma once
// The music folders of the library scan.
//
// The settings key "Software\Quillon\Spinhall\Music Folders\" may hold string values
// "Folder1", "Folder2", ... (consecutive from 1).  When "Folder1" is present and not
// empty, the scan walks exactly those folders in that order; otherwise it walks the
// drives.  The configuration dialog lists them and writes them.

#include <QStringList>

class SettingsStore;

// The non-empty folder values in order; empty when "Folder1" is missing or empty.
QStringList readMusicFolders(SettingsStore& store);

// Stores the folders as "Folder1".."FolderN" and removes the values after them.
void writeMusicFolders(SettingsStore& store, const QStringList& folders);
