#include "playlists/PlayListResolve.h"

#include "library/CSongArray.h"

ResolvedEntry ResolvePlayListEntry(const PlayListEntry& entry, const CSongArray& songs)
{
    if (!isFullPathText(entry.text)) {
        if (const CSongRecord* song = songs.FindById(entry.tag))
            return ResolvedEntry { song->GetFullPath(), song->GetStartPosition(), song };
    }
    return ResolvedEntry { entry.text, 0, nullptr };
}
