/*
 * Copies library rows into the play list one by one, and appending is inserting at the entry
 * count.
 */
#include "playlists/LibraryQueue.h"

#include "library/SongListModel.h"
#include "playlists/PlayListModel.h"

#include <algorithm>

int InsertLibraryRows(PlayListModel& list, const SongListModel& library, const QList<int>& rows, int at)
{
    int last = -1;
    int row = std::clamp(at, 0, list.GetCount());
    for (int libraryRow : rows) {
        // A row without a record is skipped and leaves no gap: three rows inserted at 3, the
        // second without a record, land at 3 and 4, and 4 is returned.
        const CSongRecord* song = library.RecordAt(libraryRow);
        if (!song)
            continue;
        list.InsertSong(row, *song, library.CellText(libraryRow, kSongColumn));
        last = row++;
    }
    return last;
}

int AppendLibraryRows(PlayListModel& list, const SongListModel& library, const QList<int>& rows)
{
    return InsertLibraryRows(list, library, rows, list.GetCount());
}
