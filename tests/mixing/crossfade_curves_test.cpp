// The crossfade panel: presets, drag rules, rendering read back pixel by pixel, the
// stored preset number and the panel's mouse handling.

#include "mixing/CrossfadeModel.h"
#include "mixing/CrossfadeSetting.h"
#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace {

// Dereferences the lookup without a check, so n must be 1 to 6; TableAndCommands shows that 0 and
// 7 give nothing to dereference.
CrossfadeCurves preset(int n)
{
    return *crossfadePreset(n);
}

// Prints the four columns in the order the tables below list them, so a failed drag can be
// compared with its expected row directly.
std::string describe(const CrossfadeCurves& c)
{
    return "out " + std::to_string(c.m_nOutKnee) + "-" + std::to_string(c.m_nOutEnd) + ", in "
        + std::to_string(c.m_nInStart) + "-" + std::to_string(c.m_nInKnee);
}

// Turns one pixel into a letter so a column can be compared as a string. Curve colours are tested
// first, then exact matches for background and progress line; whatever is left becomes '?', which
// is how a blended pixel shows up. The point must lie inside the image, because pixel() is read
// without a bounds check.
char colourCode(const QImage& img, int x, int y)
{
    switch (curveColourAt(img, x, y)) {
    case CurveColour::Outgoing:
        return 'b';
    case CurveColour::Incoming:
        return 'r';
    case CurveColour::None:
        break;
    }
    const QRgb px = img.pixel(x, y);
    if (px == crossfade::kBackground)
        return '.';
    return px == crossfade::kProgressColour ? 'w' : '?';
}

QImage rendered(const CrossfadeCurves& c)
{
    // A QImage made from a size and format starts with undefined pixels, so the background seen by
    // the probes has to come from renderCrossfade itself.
    QImage img(crossfade::kMinimumImageSize, QImage::Format_RGB32);
    renderCrossfade(img, c);
    return img;
}

// Reads the number straight from the store, not through a model, so a test sees what was really
// saved. A failed open or read gives 0, which is not a valid preset and so cannot pass for a saved
// choice.
std::uint32_t storedPreset(SettingsStore& store)
{
    CRegistrySettings reg(store);
    std::uint32_t v = 0;
    if (!reg.OpenOrCreate(SettingsKeys::Crossfade) || !reg.ReadDword("CrossfadeNumber", v))
        return 0;
    return v;
}

} // namespace

TEST(CrossfadePresets, TableAndCommands)
{
    EXPECT_EQ(preset(1), (CrossfadeCurves { 69, 69, 73, 73 }));
    EXPECT_EQ(preset(2), (CrossfadeCurves { 5, 69, 73, 135 }));
    EXPECT_EQ(preset(3), (CrossfadeCurves { 104, 139, 2, 40 }));
    EXPECT_EQ(preset(4), (CrossfadeCurves { 38, 139, 1, 111 }));
    EXPECT_EQ(preset(5), (CrossfadeCurves { 71, 71, 1, 135 }));
    EXPECT_EQ(preset(6), (CrossfadeCurves { 5, 139, 73, 73 }));
    EXPECT_FALSE(crossfadePreset(0));
    EXPECT_FALSE(crossfadePreset(7));
    // Menu commands map to presets in sequence: 32775 - 32774 = 1 and 32780 - 32774 = 6. The ids
    // on either side of that range must give nothing.
    EXPECT_EQ(presetForCommand(32775), 1);
    EXPECT_EQ(presetForCommand(32780), 6);
    EXPECT_FALSE(presetForCommand(32774)); // the menu's placeholder item
    EXPECT_FALSE(presetForCommand(32781));
}

TEST(CurveDrag, LimitsAndPushes)
{
    enum Line { Out, In };
    struct Case {
        const char* what;
        int startPreset;
        Line line;
        int pressY;
        // Where the mouse is when the drag is applied. Its row may lie on the other side of row 60
        // from the press, and it decides the point only when the press was exactly on row 60.
        int x, y;
        CrossfadeCurves expected;
    };
    // Traced for the second row: preset 1 is { 69, 69, 73, 73 } and a press at row 40 takes the
    // knee. Column 150 is cut to 138, and as the end at 69 may not stay left of the knee, it moves
    // to 138 too. The incoming pair is untouched.
    const Case cases[] = {
        { "blue knee to 2 stops at 5", 3, Out, 40, 2, 40, { 5, 139, 2, 40 } },
        { "blue knee to 150 stops at 138, pushes the end", 1, Out, 40, 150, 40, { 138, 138, 73, 73 } },
        { "blue knee to 150, end already right of it", 3, Out, 40, 150, 40, { 138, 139, 2, 40 } },
        { "blue end left of the knee pulls the knee", 1, Out, 75, 20, 75, { 20, 20, 73, 73 } },
        { "blue end to 160 stops at 139", 1, Out, 75, 160, 75, { 69, 139, 73, 73 } },
        { "blue knee grabbed high keeps moving the knee below row 60", 3, Out, 40, 80, 75, { 80, 139, 2, 40 } },
        { "blue end grabbed low keeps moving the end above row 60", 2, Out, 70, 100, 45, { 5, 100, 73, 135 } },
        { "red knee to 140 stops at 135", 3, In, 40, 140, 40, { 104, 139, 2, 135 } },
        { "red knee left past the start pulls the start", 1, In, 40, 50, 40, { 69, 69, 50, 50 } },
        { "red start right past the knee pushes the knee", 1, In, 75, 100, 75, { 69, 69, 100, 100 } },
        { "red start moves alone left of the knee", 2, In, 75, 10, 75, { 5, 69, 10, 135 } },
        { "press on row 60, mouse below: the end point", 2, Out, 60, 120, 70, { 5, 120, 73, 135 } },
        { "press on row 60, mouse above: the knee", 2, Out, 60, 30, 50, { 30, 69, 73, 135 } },
        { "press on row 60, mouse on row 60 right of the knee: nothing", 2, Out, 60, 30, 60, { 5, 69, 73, 135 } },
        { "press on row 60, red, mouse below: the start", 2, In, 60, 90, 70, { 5, 69, 90, 135 } },
    };
    for (const Case& c : cases) {
        CrossfadeCurves curves = preset(c.startPreset);
        // The flags come from the press row alone and stay fixed for the drag, which is why a knee
        // grabbed at row 40 still follows the mouse at row 75.
        const GrabFlags grab = grabFlagsForPress(c.pressY);
        if (c.line == Out)
            dragOutgoing(curves, c.x, c.y, grab);
        else
            dragIncoming(curves, c.x, c.y, grab);
        // All four columns are compared, so a drag that disturbs the other line fails as well.
        EXPECT_EQ(curves, c.expected) << c.what << ": got " << describe(curves);
    }
}

// Row 60 is the dividing line and belongs to neither half: both flags stay off, and the drag
// functions then choose by the mouse row.
TEST(CurveDrag, GrabFlagsOfAPress)
{
    EXPECT_EQ(grabFlagsForPress(59), (GrabFlags { true, false }));
    EXPECT_EQ(grabFlagsForPress(60), (GrabFlags { false, false }));
    EXPECT_EQ(grabFlagsForPress(61), (GrabFlags { false, true }));
}

TEST(CurveRendering, PresetsReadBackColumnByColumn)
{
    struct Probe {
        int presetNo;
        int x;
        const char* rows37to43; // colour codes of rows 37..43 in column x
        int lowestBlue;         // lowest blue row in column x, 0 when none; on a slope
                                // the band reaches a row or two below its centre
        int lowestRed;
    };
    // Full volume is centred on row 40 and silence on row 79, so a slope's centre follows by
    // proportion. Preset 4 fades out from column 38 to 139; at column 75 that is 40 + 39 * 37 /
    // 101 = 54.3, and the band's lowest pixel is expected near 55.
    const Probe probes[] = {
        { 1, 20, "..bbb..", 41, 0 },   // full volume, next song not yet in
        { 1, 69, "..bbbbb", 79, 0 },   // the hard cut: a vertical line down to silence
        { 1, 73, "..rrrrr", 0, 79 },   // the next song cut in
        { 1, 100, "..rrr..", 0, 41 },
        { 2, 3, "..bbb..", 41, 0 },
        { 2, 37, ".......", 61, 0 },   // halfway down the fade out (centre 59.5)
        { 2, 104, ".......", 0, 60 },  // halfway up the fade in (centre 59.5)
        { 3, 0, "..bbb..", 41, 79 },   // the end of the red ramp reaches column 0
        { 3, 21, "..bbb..", 41, 60 },  // next song rising under the current one
        { 3, 70, "..rrr..", 0, 41 },   // red covers blue where both are at full volume
        { 3, 121, "..rrr..", 61, 41 }, // current song fading under the next one (centre 58.9)
        { 3, 139, "..rrr..", 79, 41 },
        { 4, 75, ".......", 55, 53 },  // the two long ramps (centres 54.3 and 52.8)
        { 5, 71, "..bbbbb", 79, 59 },  // the current song cut while red rises (centre 58.6)
        { 6, 73, "..rrrrr", 0, 79 },  // the next song cut in under the long fade out
        { 6, 40, ".......", 51, 0 },   // the long fade out (centre 50.2)
    };
    for (const Probe& p : probes) {
        const QImage img = rendered(preset(p.presetNo));
        std::string rows;
        for (int y = 37; y <= 43; ++y)
            rows += colourCode(img, p.x, y);
        // 0 stands for "colour not found"; the scan starts at row 39, so it cannot be mistaken for
        // a real row.
        int blue = 0, red = 0;
        // Going downwards, each hit overwrites the one before, which leaves the lowest row of each
        // colour.
        for (int y = 39; y <= 79; ++y) {
            const CurveColour c = curveColourAt(img, p.x, y);
            if (c == CurveColour::Outgoing)
                blue = y;
            else if (c == CurveColour::Incoming)
                red = y;
        }
        const std::string where = "preset " + std::to_string(p.presetNo) + " column " + std::to_string(p.x);
        EXPECT_EQ(rows, p.rows37to43) << where;
        // A missing colour must be missing exactly, so the tolerance is 0 there; a found row may
        // be one off.
        EXPECT_NEAR(blue, p.lowestBlue, p.lowestBlue == 0 ? 0 : 1) << where;
        EXPECT_NEAR(red, p.lowestRed, p.lowestRed == 0 ? 0 : 1) << where;
    }
}

TEST(CurveRendering, OnlyExactColoursAndTheProgressLine)
{
    // Larger than the curve area, which ends at column 141 and row 80, so that stray paint to the
    // right or below can be detected.
    QImage img(200, 100, QImage::Format_RGB32);
    for (int n = 1; n <= crossfade::kPresetCount; ++n) {
        renderCrossfade(img, preset(n), 50);
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const char c = colourCode(img, x, y);
                // ASSERT ends the test at the first bad pixel; with 20000 pixels per preset,
                // EXPECT could flood the log.
                ASSERT_NE(c, '?') << "blended pixel at " << x << "," << y << " of preset " << n;
                if (c == 'w') {
                    ASSERT_EQ(x, 50) << "progress line outside its column, row " << y;
                }
                if (y > 80 || x > 141) {
                    ASSERT_EQ(c, '.') << "paint outside the curve area at " << x << "," << y;
                }
            }
        }
    }
    renderCrossfade(img, preset(3), 50);
    // Rows 0 and 80 are the two ends of the progress line; the loop above has already ruled out
    // paint below row 80.
    EXPECT_EQ(colourCode(img, 50, 0), 'w');
    EXPECT_EQ(colourCode(img, 50, 80), 'w');
    EXPECT_EQ(colourCode(img, 50, 40), 'r'); // the curves lie on top of the line
    renderCrossfade(img, preset(3), 141);    // past the last column: no line
    for (int y = 0; y <= 80; ++y)
        EXPECT_NE(colourCode(img, 141, y), 'w');
}

// Anything but 1 to 6 must come up as preset 3 and be replaced in the store by 3. The rows cover a
// missing value, both neighbours of the range, the largest 32-bit number, which would turn into -1
// as an int, and text that is no number.
TEST(CrossfadeSetting, StoredNumberIsValidatedAndWrittenBack)
{
    struct Case {
        const char* stored; // nullptr: no value
        int shown;
        std::uint32_t afterwards;
    };
    const Case cases[] = {
        { nullptr, 3, 3 }, { "0", 3, 3 }, { "7", 3, 3 }, { "4294967295", 3, 3 },
        { "five", 3, 3 },  { "1", 1, 1 }, { "6", 6, 6 },
    };
    for (const Case& c : cases) {
        TestHome home;
        {
            // This store goes out of scope before another opens the same file, so the model begins
            // with what an earlier run would have left.
            SettingsStore store(home.paths().settingsFile());
            CRegistrySettings reg(store);
            ASSERT_TRUE(reg.OpenOrCreate(SettingsKeys::Crossfade));
            if (c.stored)
                reg.WriteString("CrossfadeNumber", c.stored);
        }
        SettingsStore store(home.paths().settingsFile());
        // Constructing the model does both the validating and the writing back, so the stored
        // number must be read after this line.
        CrossfadeModel model(store);
        EXPECT_EQ(model.Preset(), c.shown) << (c.stored ? c.stored : "missing");
        EXPECT_EQ(model.Curves(), preset(c.shown));
        EXPECT_EQ(storedPreset(store), c.afterwards) << (c.stored ? c.stored : "missing");
    }
}

TEST(CrossfadeModel, ChosenPresetSurvivesARestartButADraggedCurveDoesNot)
{
    TestHome home;
    {
        SettingsStore store(home.paths().settingsFile());
        CrossfadeModel model(store);
        int repaints = 0;
        model.SetChangedHandler([&] { ++repaints; });
        model.ApplyPreset(1);
        EXPECT_EQ(storedPreset(store), 1u);
        EXPECT_EQ(curveColourAt(model.CurveImage(), 69, 79), CurveColour::Outgoing);
        model.ApplyPreset(9); // no such preset: nothing changes
        EXPECT_EQ(model.Preset(), 1);
        // Drag the red knee away from the preset.
        model.LeftButtonDown(100, 40);
        model.MouseMove(120, 40, true);
        // The knee jumps to the mouse column itself: from 73 to 120, not by the 20 columns the
        // mouse travelled, which would give 93.
        EXPECT_EQ(model.Curves().m_nInKnee, 120);
        // The total of two fits one repaint for preset 1 and one for the drag, leaving none for
        // the refused preset 9 or the press.
        EXPECT_EQ(repaints, 2);
    }
    // A second store and model on the same file play the part of the restart; the dragged knee at
    // 120 is gone and the preset's 73 is back.
    SettingsStore store(home.paths().settingsFile());
    CrossfadeModel model(store);
    EXPECT_EQ(model.Preset(), 1);
    EXPECT_EQ(model.Curves(), preset(1));
}

TEST(CrossfadeModel, MouseDragsFollowThePixelUnderThePress)
{
    TestHome home;
    SettingsStore store(home.paths().settingsFile());
    CrossfadeModel model(store); // preset 3

    // Beside the lines: no drag, the curves stay, the picture is merely redrawn.
    EXPECT_EQ(model.LeftButtonDown(60, 10), CursorChange::Keep);
    EXPECT_EQ(model.DraggedLine(), DragLine::None);
    EXPECT_EQ(model.MouseMove(30, 10, true), CursorChange::Keep);
    EXPECT_EQ(model.Curves(), preset(3));
    EXPECT_EQ(model.LeftButtonUp(), CursorChange::Arrow);

    // The blue knee, grabbed on the blue line at full volume.
    EXPECT_EQ(model.LeftButtonDown(20, 40), CursorChange::SizeWE);
    // The line is chosen by the colour under the press. Column 20 works because red is still
    // rising there, near row 60; from column 40 on red covers blue at row 40, and the same press
    // would take the red line.
    EXPECT_EQ(model.DraggedLine(), DragLine::Outgoing);
    EXPECT_TRUE(model.Grab().m_bGrabUpper);
    EXPECT_EQ(model.MouseMove(30, 10, false), CursorChange::Arrow); // Shift held: no drag
    EXPECT_EQ(model.Curves(), preset(3));
    EXPECT_EQ(model.MouseMove(0, 40, true), CursorChange::SizeWE); // x = 0 is ignored
    EXPECT_EQ(model.Curves(), preset(3));
    // Row 20 is far off the line, but the grab was settled at the press, so only the column
    // counts.
    model.MouseMove(90, 20, true);
    EXPECT_EQ(model.Curves().m_nOutKnee, 90);
    int lowestBlue = 0; // the fade now runs from (90, 40) to (139, 79): row 56 at column 110
    for (int y = 39; y <= 79; ++y)
        if (curveColourAt(model.CurveImage(), 110, y) == CurveColour::Outgoing)
            lowestBlue = y;
    // At column 110 the fade is 20 of 49 columns along: 40 + 39 * 20 / 49 = 55.9.
    EXPECT_NEAR(lowestBlue, 56, 1);
    model.LeftButtonUp();
    // Release clears the grab flags but not the dragged line, so code that asks whether a drag is
    // active cannot rely on DraggedLine alone.
    EXPECT_EQ(model.Grab(), GrabFlags {});
    EXPECT_EQ(model.DraggedLine(), DragLine::Outgoing); // kept until the next press

    // The red start, grabbed low on the red ramp.
    EXPECT_EQ(curveColourAt(model.CurveImage(), 2, 78), CurveColour::Incoming);
    model.LeftButtonDown(2, 78);
    EXPECT_EQ(model.DraggedLine(), DragLine::Incoming);
    model.MouseMove(30, 78, true);
    // The start moves from 2 to 30 and the knee stays at 40, since a start pushes the knee only
    // when it passes it.
    EXPECT_EQ(model.Curves().m_nInStart, 30);
    EXPECT_EQ(model.Curves().m_nInKnee, 40);
}

TEST(CrossfadeModel, ImageFollowsTheClientSizeButNeverShrinksBelowTheCurves)
{
    TestHome home;
    SettingsStore store(home.paths().settingsFile());
    CrossfadeModel model(store, QSize(10, 10));
    EXPECT_EQ(model.CurveImage().size(), crossfade::kMinimumImageSize);
    model.SetClientSize(QSize(180, 90));
    EXPECT_EQ(model.CurveImage().size(), QSize(180, 90));
    EXPECT_EQ(curveColourAt(model.CurveImage(), 0, 40), CurveColour::Outgoing);
    // Column 500 is outside the 180-pixel image; the lookup answers None there, so callers may
    // pass points beyond the picture.
    EXPECT_EQ(curveColourAt(model.CurveImage(), 500, 40), CurveColour::None);
}

TEST(CurveRendering, PresetIconsShowEachShape)
{
    QList<QImage> icons;
    for (int n = 1; n <= crossfade::kPresetCount; ++n) {
        const QImage icon = curveIcon(preset(n), 32);
        ASSERT_EQ(icon.size(), QSize(32, 32));
        int bluish = 0, reddish = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QColor c = icon.pixelColor(x, y);
                // Each comparison adds 0 or 1. The limits are loose because, unlike the panel, an
                // icon is not held to exact colours here.
                bluish += c.blue() > 128 && c.red() < 64;
                reddish += c.red() > 128 && c.blue() < 64;
            }
        EXPECT_GT(bluish, 10) << "preset " << n;
        EXPECT_GT(reddish, 10) << "preset " << n;
        for (const QImage& other : icons)
            EXPECT_NE(icon, other) << "preset " << n << " looks like an earlier one";
        // Added only after the comparison, otherwise the icon would be compared with itself and
        // fail. Each new icon meets all earlier ones, so every pair is checked once.
        icons.append(icon);
    }
}
