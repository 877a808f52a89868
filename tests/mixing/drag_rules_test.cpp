// The rules of dragging songs between the lists, as tables.

#include "mixing/DragRules.h"

#include <gtest/gtest.h>

using drag::Kind;
using drag::Target;

TEST(DragRules, WhichPlaceTakesWhichDrag)
{
    struct Case {
        Kind kind;
        Target target;
        bool accepts;
    };
    const Case cases[] = {
        { Kind::PlayList, Target::PlayList, true },   { Kind::PlayList, Target::EffectPad, false },
        { Kind::PlayList, Target::Fader, false },     { Kind::Library, Target::PlayList, true },
        { Kind::Library, Target::EffectPad, true },   { Kind::Library, Target::Fader, false },
        { Kind::Played, Target::PlayList, true },     { Kind::Played, Target::EffectPad, false },
        { Kind::Played, Target::Fader, true },        { Kind::Headphone, Target::PlayList, true },
        { Kind::Headphone, Target::EffectPad, false }, { Kind::Headphone, Target::Fader, true },
        { Kind::Library, Target::None, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(drag::accepts(c.kind, c.target), c.accepts) << int(c.kind) << " over " << int(c.target);
}

TEST(DragRules, APadIsNamedByItsTextOneToSixteen)
{
    const std::pair<const char*, int> cases[] = {
        { "1", 1 }, { "7", 7 }, { "16", 16 }, { "0", 0 },  { "17", 0 }, { "07", 0 },
        { " 7", 0 }, { "7a", 0 }, { "", 0 },  { "-1", 0 }, { "Empty", 0 },
    };
    for (const auto& [text, slot] : cases)
        EXPECT_EQ(drag::effectSlotOfText(QString::fromLatin1(text)), slot) << '"' << text << '"';
}

TEST(DragRules, RowsOfADropAndTheMarkItLeaves)
{
    // A five-entry list: a row under the mouse, none (below the entries), and the empty list.
    struct Case {
        int rowUnderMouse;
        int count;
        int insertAt;
        int hover;
    };
    const Case cases[] = {
        { 2, 5, 2, 2 }, { 0, 5, 0, 0 }, { 4, 5, 4, 4 }, { -1, 5, 5, 4 }, { -1, 0, 0, -1 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drag::insertionRow(c.rowUnderMouse, c.count), c.insertAt) << c.rowUnderMouse;
        EXPECT_EQ(drag::hoverRow(c.rowUnderMouse, c.count), c.hover) << c.rowUnderMouse;
    }

    // After the drop: the hover row, or the last row for none or one that has gone.
    const std::tuple<int, int, int> marks[] = { { 2, 5, 2 }, { -1, 5, 4 }, { 5, 5, 4 }, { 7, 3, 2 }, { -1, 0, -1 } };
    for (const auto& [hover, count, marked] : marks)
        EXPECT_EQ(drag::markedRowAfterDrop(hover, count), marked) << hover << " of " << count;
}

TEST(DragRules, ThePlayListScrollsOneRowAtItsEdges)
{
    // 30 entries, 10 rows a page.
    struct Case {
        int row;
        int top;
        int expected;
    };
    const Case cases[] = {
        { 5, 5, 4 },    // on the top visible row of a scrolled list: the row above
        { 0, 0, -1 },   // at the very top nothing is above
        { 14, 5, 15 },  // on the bottom visible row: the row below
        { 29, 20, -1 }, // the list ends at the bottom visible row
        { 9, 5, -1 },   // in between
        { -1, 5, -1 },  // no row under the mouse
    };
    for (const Case& c : cases)
        EXPECT_EQ(drag::autoScrollRow(c.row, c.top, 10, 30), c.expected) << c.row << " from " << c.top;
}
