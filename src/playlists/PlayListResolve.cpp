#include "playlists/PlayListResolve.h"

#include "library/CSongArray.h"

ResolvedEntry ResolvePlayListEntry(const PlayListEntry& entry, const CSongArray& songs)
{
    if (!isFullPathText(entry.text)) {
        const CSongRecord* song = songs.FindById(entry.tag);
        // Renumbered by a scan since the entry was made: the song it named, by its path.
        if (!entry.path.isEmpty() && (!song || song->GetFullPath() != entry.path))
            song = songs.FindByPath(entry.path);
        if (song)
            return ResolvedEntry { song->GetFullPath(), song->GetStartPosition(), song };
        if (!entry.path.isEmpty())
            return ResolvedEntry { entry.path, 0, nullptr };
    }
    return ResolvedEntry { entry.text, 0, nullptr };
}
