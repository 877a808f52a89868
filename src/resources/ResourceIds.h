#pragma once
// Numbers of the program's artwork: bitmaps, icons, cursors and the search animation.
// Controls and dialogs name their pictures by these numbers.

namespace res {

// Bitmaps.
enum Bitmap : int {
    kSplashPicture = 155, // 522 x 338, the start-up splash
    kSplashShape = 156,   // 522 x 338, black = outside the splash window
    kMenuSide = 183,      // 20 x 192, picture strip of the crossfade preset menu
    kPlayUp = 199,        // transport pictures, 35 x 34 each; "down" is the lit state
    kPlayDown = 200,
    kStopUp = 201,
    kStopDown = 202,
    kPauseUp = 203,
    kPauseDown = 204,
    kSkipUp = 205,
    kSkipDown = 206,
    kEqualizerUp = 207,
    kEqualizerDown = 208,
    kAbout = 215,         // 160 x 120, the About box's picture
    kRefreshUp = 233,     // 26 x 26, the refresh-database picture
    kRefreshDown = 234,
    kSmallGlyphs = 236,   // 126 x 12 strip, glyphs 8 wide: 0-9 : . + - blank
    kBigGlyphs = 283,     // 312 x 34 strip, glyphs 26 wide: 0-9 : blank; dark on a light face
    kTimeGlyphs = 287,    // 156 x 17 strip, glyphs 13 wide: 0-9 : blank
    kLampRedDark = 457,   // 11 x 11 loop lamps
    kLampRedBright = 458,
    kLampGreenBright = 459,
    kLampGreenDark = 460,
};

// Icons (drawn at any size; 16 and 32 are the sizes the program asks for).
enum Icon : int {
    kAppIcon = 131,
    kSmallMenuIcon = 187,     // small icon of the crossfade preset items
    kPresetIconFirst = 190,   // 190..195: the shapes of crossfade presets 1..6
    kPresetIconLast = 195,
    kSaveIcon = 235,          // the tag editor's "Save" button
};

// Cursors.
enum Cursor : int {
    kDragNoDrop = 106, // dragging a song over a place that does not take it
    kDragDrop = 274,   // dragging a song over a valid target
};

// The drive-scan animation: frames of 272 x 60, played in a loop.
constexpr int kSearchAnimation = 360;

// Glyph indices shared by the strips.
constexpr int kGlyphColon = 10;
constexpr int kSmallGlyphPoint = 11;
constexpr int kSmallGlyphPlus = 12;
constexpr int kSmallGlyphMinus = 13;
constexpr int kSmallGlyphBlank = 14;
constexpr int kBigGlyphBlank = 11; // strips 283 and 287

} // namespace res
