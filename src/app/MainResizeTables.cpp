#include "app/MainResizeTables.h"

#include "app/MainControlIds.h"

#include <algorithm>
#include <initializer_list>

namespace mainresize {

namespace {

void addRow(QList<Proportion>& table, std::initializer_list<int> ids, int left, int top, int width, int height)
{
    for (int id : ids)
        table.append({ id, left, top, width, height });
}

// The tag editor, the BPM counter button and the headphone player: they stay in the
// bottom-right corner.
constexpr std::initializer_list<int> kBottomRight { 1074, 1056, 1075, 1078, 1057, 1058, 1076, 1059, 1077, 1061,
                                                    1113, 1097, 1099, 1138, 1179, 1180, 1087, 1088, 1100, 1140,
                                                    1107 };

// The effect pads, the loop lamps, labels, duck slider and loop buttons, the record panel
// and the analysis line: they stay at the bottom, on the left.
constexpr std::initializer_list<int> kBottomLeft { 1104, 1105, 1106, 1108, 1109, 1110, 1111, 1112, 1115,
                                                   1117, 1118, 1119, 1120, 1121, 1122, 1123, 1182, 1183,
                                                   1184, 1186, 1187, 1188, 1147, 1148, 1181, 1190, 1191 };

struct Offset {
    int controlId;
    int offset;
};

// Fixed-width controls right of the vertical bar, with their offset from its right edge.
// The Save button 1037 belongs to the tag editor: it shows beside the title field and
// goes where the tag editor goes.
constexpr Offset kFixedAfterVerticalBar[] = {
    { 1019, 15 }, { 1023, 63 }, { 1024, 111 }, { 1021, 159 }, { 1022, 207 }, { 1087, 90 },  { 1107, 92 },
    { 1088, 127 }, { 1100, 162 }, { 1058, 172 }, { 1061, 172 }, { 1077, 172 }, { 1078, 172 }, { 1140, 198 },
    { 1113, 226 }, { 1037, 226 }, { 1056, 1 },  { 1057, 1 },  { 1059, 1 },  { 1074, 1 },  { 1075, 1 },
    { 1076, 1 },  { 1097, 1 },  { 1099, 1 },  { 1138, 1 },  { 1179, 1 },  { 1180, 1 },
};

} // namespace

const QList<Proportion>& proportions()
{
    static const QList<Proportion> table = [] {
        QList<Proportion> t;
        addRow(t, { ctl::VSplitBar, ctl::LibraryList }, 500, 0, 0, 500);
        addRow(t, { ctl::HSplitBar, ctl::PlayList, ctl::DirectoryFilter }, 0, 0, 500, 0);
        addRow(t, { ctl::PlayedList }, 0, 0, 500, 500);
        addRow(t, kBottomRight, 500, 500, 0, 0);
        addRow(t, { ctl::SaveTags }, 500, 500, 0, 0);
        addRow(t, kBottomLeft, 0, 500, 0, 0);
        addRow(t, { ctl::BpmColumnButton, ctl::ArtistColumnButton, ctl::GenreColumnButton, ctl::AlbumColumnButton,
                    ctl::SongColumnButton },
               500, 0, 0, 0);
        return t;
    }();
    return table;
}

const SplitterSetup& horizontalBar()
{
    // The played list keeps at least this much (the window raises it to the list's
    // headings and two rows in its font): at 0 it would vanish, and with it the bar that
    // brings it back.
    static const SplitterSetup setup { ctl::HSplitBar, { ctl::PlayList }, { ctl::PlayedList }, 153, 70 };
    return setup;
}

const SplitterSetup& verticalBar()
{
    // The directory filter spans the play list's width above it: it ends before the bar
    // like the play list, so the column-order buttons never slide over it.
    static const SplitterSetup setup {
        ctl::VSplitBar,
        { ctl::PlayList, ctl::HSplitBar, ctl::PlayedList, ctl::DirectoryFilter },
        { 1008, 1019, 1023, 1024, 1021, 1022, 1074, 1056, 1075, 1078, 1057, 1058, 1113, 1076, 1059, 1077, 1061,
          1097, 1099, 1138, 1179, 1180, 1087, 1088, 1100, 1140, 1107, ctl::SaveTags },
        340,
        265,
    };
    return setup;
}

int fixedOffsetAfterVerticalBar(int controlId)
{
    const auto* it = std::find_if(std::begin(kFixedAfterVerticalBar), std::end(kFixedAfterVerticalBar),
                                  [controlId](const Offset& o) { return o.controlId == controlId; });
    return it == std::end(kFixedAfterVerticalBar) ? 0 : it->offset;
}

} // namespace mainresize
