/*
 * Keeps the list of music folders as numbered values, counted from 1 without gaps. Reading stops
 * at the first missing number and skips empty entries, except that an empty "Folder1" makes the
 * whole list empty.
 */
#include "settings/MusicFolders.h"

#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"

namespace {

QString folderName(int i)
{
    return QStringLiteral("Folder%1").arg(i);
}

QString musicFoldersGroup()
{
    return SettingsStore::groupFor(SettingsKeys::MusicFolders);
}

} // namespace

QStringList readMusicFolders(SettingsStore& store)
{
    // Read through the store: a folder's path may be longer than a registry string buffer.
    const QString group = musicFoldersGroup();
    QStringList folders;
    for (int i = 1; store.valueExists(group, folderName(i)); ++i) {
        QString folder;
        store.readString(group, folderName(i), folder);
        if (i == 1 && folder.isEmpty())
            return {};
        if (!folder.isEmpty())
            folders.append(folder);
    }
    return folders;
}

void writeMusicFolders(SettingsStore& store, const QStringList& folders)
{
    const QString group = musicFoldersGroup();
    int i = 1;
    for (const QString& folder : folders)
        store.writeString(group, folderName(i++), folder);
    // i now stands just past the last folder written: going from four folders to two removes
    // "Folder3" and "Folder4". An empty list removes them from "Folder1" on.
    for (; store.valueExists(group, folderName(i)); ++i)
        store.removeValue(group, folderName(i));
    store.sync();
}
