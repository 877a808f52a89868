#pragma once
// The rules of dragging songs between the main window's lists, as pure functions: which
// place takes which drag, which pad a button's text names, where a drop inserts, which
// play list row stays marked and when the play list scrolls under a drag.
//
// Four kinds of drag: a play list entry (moved within the play list), library songs
// (into the play list, or onto a sound-effect pad), played-list songs and the headphone
// player's song (both into the play list; a fader display only shows the drop cursor).

#include <QString>

namespace drag {

enum class Kind { PlayList, Library, Played, Headphone };
enum class Target { None, PlayList, EffectPad, Fader };

// Whether the place under the mouse takes this kind of drag: the drop cursor shows there.
bool accepts(Kind kind, Target target);

// The pad slot a button's text names, "1" to "16"; 0 for any other text.
int effectSlotOfText(const QString& text);

// Where a drop inserts: before the row under the mouse, or after the last entry when no
// row is there (rowUnderMouse −1).
int insertionRow(int rowUnderMouse, int count);

// The row marked while a drag passes over the play list: the row under the mouse, or the
// last row below the entries; −1 for an empty list.
int hoverRow(int rowUnderMouse, int count);

// The row that keeps the drop mark after a drag ends: the hover row, or the last row
// when the drag never passed over the list (−1) or the row has gone; −1 for an empty list.
int markedRowAfterDrop(int hoverRow, int count);

// One row of auto-scroll while a drag passes the play list: with the mouse on the top
// visible row (and rows above it) the row above; on the bottom visible row (and rows
// below it) the row below; otherwise −1.  row: the row under the mouse (−1 for none),
// top: the first visible row, perPage: rows a page shows.
int autoScrollRow(int row, int top, int perPage, int count);

} // namespace drag
