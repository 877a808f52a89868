/*
 * Stateless answers for a drag in progress: which target accepts which kind, which slot a text
 * names, and which row to insert at, mark or scroll to; nothing is kept between calls, so the
 * caller carries the rows along.
 */
#include "mixing/DragRules.h"

namespace drag {

bool accepts(Kind kind, Target target)
{
    switch (target) {
    case Target::None:
        return false;
    case Target::PlayList:
        return true;
    case Target::EffectPad:
        return kind == Kind::Library;
    case Target::Fader:
        return kind == Kind::Played || kind == Kind::Headphone;
    }
    return false;
}

int effectSlotOfText(const QString& text)
{
    bool ok = false;
    const int slot = text.toInt(&ok);
    // "07" or " 7" name no button.
    return ok && slot >= 1 && slot <= 16 && text == QString::number(slot) ? slot : 0;
}

int insertionRow(int rowUnderMouse, int count)
{
    return rowUnderMouse >= 0 && rowUnderMouse < count ? rowUnderMouse : count;
}

int hoverRow(int rowUnderMouse, int count)
{
    return rowUnderMouse >= 0 && rowUnderMouse < count ? rowUnderMouse : count - 1;
}

int markedRowAfterDrop(int hoverRow, int count)
{
    return hoverRow >= 0 && hoverRow < count ? hoverRow : count - 1;
}

int autoScrollRow(int row, int top, int perPage, int count)
{
    if (row < 0)
        return -1;
    if (row == top && top != 0)
        return row - 1;
    // With top 5, perPage 10 and count 30 the bottom row is 14: row 14 gives 15 and row 5 gives 4.
    // With count 15 row 14 is the last entry and gives −1.
    const int bottom = top + perPage - 1;
    if (row == bottom && count - 1 != bottom)
        return row + 1;
    return -1;
}

} // namespace drag
