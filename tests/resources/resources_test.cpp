// The artwork: every picture the program names exists at its size, and the strips keep
// the glyph layout the displays copy from.

#include "resources/Resources.h"

#include <QGuiApplication>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Text on the pictures needs the font database, hence a GUI application (offscreen).
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these must outlast SetUp; as plain locals they would dangle. The array ends in a null
        // pointer as main's does.
        static int argc = 1;
        static char name[] = "resources_tests";
        static char* argv[] = { name, nullptr };
        m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    // The application is destroyed as soon as the tests are over, not left to the end of the
    // environment object.
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};
// The initialiser runs before main, so the environment is registered before the tests start.
// GoogleTest takes ownership of the object and deletes it, so nothing here may delete it.
const auto* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Glyphs stand side by side at a fixed width: index 8 at width 26 covers x = 208 to 233.
// QImage::copy pads an area outside the strip and does not fail, so an index too large gives a
// blank picture and no error.
QImage glyph(const QImage& strip, int index, int width)
{
    return strip.copy(index * width, 0, width, strip.height());
}

struct Sized {
    int id;
    QSize size;
};

} // namespace

TEST(Resources, EveryBitmapHasItsSize)
{
    // The strip widths follow from their glyphs: 312 is 12 x 26 and 156 is 12 x 13, while 126 is
    // 15 x 8 with 6 pixels left over.
    const Sized table[] = {
        { res::kSplashPicture, { 522, 338 } }, { res::kSplashShape, { 522, 338 } },
        { res::kMenuSide, { 20, 192 } },       { res::kAbout, { 160, 120 } },
        { res::kSmallGlyphs, { 126, 12 } },    { res::kBigGlyphs, { 312, 34 } },
        { res::kTimeGlyphs, { 156, 17 } },     { res::kRefreshUp, { 26, 26 } },
        { res::kRefreshDown, { 26, 26 } },
    };
    // Collects each number whose size was tested, for the comparison with bitmapIds() further
    // down.
    QSet<int> checked;
    for (const Sized& row : table) {
        EXPECT_EQ(res::bitmap(row.id).size(), row.size) << row.id;
        checked << row.id;
    }
    // Walks the numbers one by one, so every value from the first to the last constant must be a
    // picture of this size; a gap in the numbering would fail as a null image.
    for (int id = res::kPlayUp; id <= res::kEqualizerDown; ++id) {
        EXPECT_EQ(res::bitmap(id).size(), QSize(35, 34)) << id;
        checked << id;
    }
    for (int id = res::kLampRedDark; id <= res::kLampGreenDark; ++id) {
        EXPECT_EQ(res::bitmap(id).size(), QSize(11, 11)) << id;
        checked << id;
    }
    // The list of known numbers is exactly what was checked, and nothing else answers.
    const QList<int> known = res::bitmapIds();
    // Equal sets work both ways: a picture added to the resources without a size here fails, and
    // so does one tested here but not listed. Order and duplicates in the list do not count.
    EXPECT_EQ(QSet<int>(known.begin(), known.end()), checked);
    for (int unknown : { 0, 154, 198, 209, 237, 461, 1040 })
        EXPECT_TRUE(res::bitmap(unknown).isNull()) << unknown;
}

TEST(Resources, UpAndDownPicturesDiffer)
{
    // Relies on each pressed picture having the number right after its raised one, so renumbering
    // the resources must keep the pairs together.
    for (int up : { res::kPlayUp, res::kStopUp, res::kPauseUp, res::kSkipUp, res::kEqualizerUp, res::kRefreshUp })
        EXPECT_NE(res::bitmap(up), res::bitmap(up + 1)) << up;
    EXPECT_NE(res::bitmap(res::kLampRedDark), res::bitmap(res::kLampRedBright));
    EXPECT_NE(res::bitmap(res::kLampGreenDark), res::bitmap(res::kLampGreenBright));
}

TEST(Resources, CaptionButtonsBySizeAndAnyLetterCase)
{
    // The order of the rows matters too: the stems are gathered as the loop runs and compared as a
    // list with buttonStems().
    const struct {
        const char* stem;
        QSize size;
    } table[] = {
        { "ALBUM", { 49, 26 } },     { "ARTIST", { 49, 26 } },  { "BPM", { 49, 26 } },        { "GENRE", { 49, 26 } },
        { "SONG", { 49, 26 } },      { "OK", { 49, 26 } },      { "RESET", { 49, 26 } },      { "BC", { 33, 26 } },
        { "CLEAR", { 35, 34 } },     { "CONFIGURE", { 35, 34 } }, { "DSP_EFFECT", { 35, 34 } }, { "ENDLOOP", { 35, 34 } },
        { "FIND", { 35, 34 } },      { "HPAUSE", { 35, 34 } },  { "HPLAY", { 35, 34 } },      { "HRESET", { 35, 34 } },
        { "HSTOP", { 35, 34 } },     { "RECORD", { 35, 34 } },  { "START", { 35, 34 } },      { "STARTLOOP", { 35, 34 } },
    };
    QStringList stems;
    for (const auto& row : table) {
        const QString stem = QString::fromLatin1(row.stem);
        stems << stem;
        const QImage up = res::buttonImage(stem, res::ButtonFace::Up);
        const QImage down = res::buttonImage(stem, res::ButtonFace::Down);
        EXPECT_EQ(up.size(), row.size) << row.stem;
        EXPECT_EQ(down.size(), row.size) << row.stem;
        EXPECT_NE(up, down) << row.stem;
        // The full name is the stem plus U or D, and letter case is ignored: "ALBUMU" gives the
        // raised picture and "albumd" the pressed one.
        EXPECT_EQ(res::namedBitmap(stem + QLatin1Char('U')), up) << row.stem;
        EXPECT_EQ(res::namedBitmap(stem.toLower() + QLatin1Char('d')), down) << row.stem;
    }
    EXPECT_EQ(res::buttonStems(), stems);
    // Captions as the dialogs spell them.
    EXPECT_EQ(res::buttonImage(QStringLiteral("Bpm"), res::ButtonFace::Up),
              res::buttonImage(QStringLiteral("BPM"), res::ButtonFace::Up));
    EXPECT_FALSE(res::buttonImage(QStringLiteral("StartLoop"), res::ButtonFace::Down).isNull());
    // A name needs both a known stem and a face letter: HPLAY is a stem with no letter, U a letter
    // with no stem, and HPLAYX ends in a letter that is no face.
    for (const char* bad : { "PLAY", "", "HPLAYX", "U", "HPLAY" })
        EXPECT_TRUE(res::namedBitmap(QString::fromLatin1(bad)).isNull()) << bad;
    EXPECT_TRUE(res::buttonImage(QStringLiteral("Nope"), res::ButtonFace::Up).isNull());
}

TEST(Resources, IconsAtBothSizesAndPresetShapesDistinct)
{
    const int ids[] = { res::kAppIcon, res::kSmallMenuIcon, res::kSaveIcon, 190, 191, 192, 193, 194, 195 };
    // The count together with the contains check below ties iconIds() to this table, so an icon
    // added only to the resources fails here.
    EXPECT_EQ(res::iconIds().size(), int(std::size(ids)));
    for (int id : ids) {
        EXPECT_TRUE(res::iconIds().contains(id)) << id;
        for (int size : { 16, 32 })
            EXPECT_EQ(res::iconImage(id, size).size(), QSize(size, size)) << id;
        const QIcon icon = res::icon(id);
        ASSERT_FALSE(icon.isNull()) << id;
        EXPECT_EQ(icon.pixmap(32, 32).size(), QSize(32, 32)) << id;
    }
    // Each picture goes in as its raw bytes, so two identical ones collapse into one entry and the
    // count falls below six. QByteArray copies the bytes, which is needed because img ends with
    // each pass.
    QSet<QByteArray> shapes;
    for (int id = res::kPresetIconFirst; id <= res::kPresetIconLast; ++id) {
        const QImage img = res::iconImage(id, 32);
        shapes << QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes());
    }
    EXPECT_EQ(shapes.size(), 6);
    // 189 and 196 are the neighbours just outside 190 to 195, where a range check off by one would
    // show.
    EXPECT_TRUE(res::iconImage(189, 32).isNull());
    EXPECT_TRUE(res::iconImage(196, 32).isNull());
    EXPECT_TRUE(res::icon(196).isNull());
}

TEST(Resources, DragCursors)
{
    for (int id : { res::kDragDrop, res::kDragNoDrop }) {
        EXPECT_EQ(res::cursorImage(id).size(), QSize(32, 32)) << id;
        const QCursor c = res::cursor(id);
        EXPECT_EQ(c.shape(), Qt::BitmapCursor) << id;
        // The hot spot is the pixel that does the pointing, counted from the top left corner of
        // the 32 x 32 picture.
        EXPECT_EQ(c.hotSpot(), QPoint(1, 1)) << id;
    }
    EXPECT_NE(res::cursorImage(res::kDragDrop), res::cursorImage(res::kDragNoDrop));
    EXPECT_TRUE(res::cursorImage(105).isNull());
    // Compared as a list, so the order counts as well as the contents.
    EXPECT_EQ(res::cursorIds(), QList<int>({ res::kDragNoDrop, res::kDragDrop }));
}

TEST(Resources, SearchAnimationMoves)
{
    const QList<QImage> frames = res::searchAnimationFrames();
    // An assertion that stops the test, because first() and at() below must not be called on an
    // empty list.
    ASSERT_GE(frames.size(), 8);
    for (const QImage& f : frames)
        EXPECT_EQ(f.size(), QSize(272, 60));
    // Compares the first frame with the one half way through: 0 against 4 when there are eight.
    EXPECT_NE(frames.first(), frames.at(frames.size() / 2));
}

TEST(Resources, GlyphStripsHoldDistinctGlyphs)
{
    // Every pair within a strip is compared once, b starting after a: 15 glyphs make 105 pairs and
    // 12 make 66. Two equal glyphs would mean a repeated drawing or a wrong cell width.
    const struct {
        int id;
        int width;
        int glyphs;
    } strips[] = { { res::kSmallGlyphs, 8, 15 }, { res::kBigGlyphs, 26, 12 }, { res::kTimeGlyphs, 13, 12 } };
    for (const auto& s : strips) {
        const QImage strip = res::bitmap(s.id);
        for (int a = 0; a < s.glyphs; ++a)
            for (int b = a + 1; b < s.glyphs; ++b)
                EXPECT_NE(glyph(strip, a, s.width), glyph(strip, b, s.width)) << s.id << ": " << a << " vs " << b;
    }
    // The small strip's blank stands in a sign's place: nothing lit.
    const QImage blank = glyph(res::bitmap(res::kSmallGlyphs), res::kSmallGlyphBlank, 8);
    // qRgb sets full alpha, so the blank has to be opaque black; transparent pixels would fail.
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x)
            ASSERT_EQ(blank.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
    // 283 is a light face with dark segments: its blank is brighter than its 8.
    const QImage big = res::bitmap(res::kBigGlyphs);
    // The plain average of the grey values, 0 to 255, cut to a whole number. The picture must not
    // be empty, as its area is the divisor.
    auto meanGrey = [](const QImage& img) {
        qint64 sum = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                sum += qGray(img.pixel(x, y));
        return sum / (img.width() * img.height());
    };
    // The gap of more than 40 grey levels makes this a test of polarity: a strip with light
    // segments on a dark face would reverse the order.
    EXPECT_GT(meanGrey(glyph(big, res::kBigGlyphBlank, 26)), meanGrey(glyph(big, 8, 26)) + 40);
}

TEST(Resources, SplashShapeIsNotRectangular)
{
    const QImage shape = res::bitmap(res::kSplashShape);
    const QRgb black = qRgb(0, 0, 0);
    EXPECT_EQ(shape.pixel(0, 0), black);
    // The last valid pixel of a 522 x 338 picture, since coordinates start at 0.
    EXPECT_EQ(shape.pixel(521, 337), black);
    EXPECT_EQ(shape.pixel(168, 169), black); // the spindle hole
    EXPECT_NE(shape.pixel(168, 100), black); // the record
    EXPECT_NE(shape.pixel(400, 169), black); // the sleeve
    EXPECT_EQ(shape.pixel(400, 5), black);   // above the sleeve
    // Only black and white: the window's shape has no soft edge.
    for (int y = 0; y < shape.height(); ++y)
        for (int x = 0; x < shape.width(); ++x) {
            const QRgb c = shape.pixel(x, y);
            // A smoothed edge would leave greys between the two colours. ASSERT ends the test at
            // the first such pixel, where EXPECT could report up to 176,436 of them.
            ASSERT_TRUE(c == black || c == qRgb(255, 255, 255)) << x << "," << y;
        }
}
