#pragma once
// Library rows into the play list: the library list's Enter key and double click append
// them; a drop of library songs on the play list inserts them at the drop row.

#include <QList>

class PlayListModel;
class SongListModel;

// Inserts the songs of the library rows, in the order given, from play list row at on
// (at = the entry count appends), each with the row's "Song" text as entry text.
// Returns the play list row of the last one, or -1 when none was inserted.
int InsertLibraryRows(PlayListModel& list, const SongListModel& library, const QList<int>& rows, int at);

// The same at the end of the play list.
int AppendLibraryRows(PlayListModel& list, const SongListModel& library, const QList<int>& rows);
