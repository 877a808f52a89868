// The fading text's colours and its font specifications.

#include "controls/CFaderFont.h"
#include "controls/FaderColors.h"

#include <gtest/gtest.h>

TEST(FaderColors, ColourNumbersAsTheTransportGivesThem)
{
    // Red is in the lowest byte, then green, then blue, the reverse of QRgb. 51400 is 0xC8C8, so
    // red and green are 200 and blue is 0; 56320 is 0xDC00, green 220 alone.
    EXPECT_EQ(fader::fromColorRef(0), QColor(0, 0, 0));
    EXPECT_EQ(fader::fromColorRef(51400), QColor(200, 200, 0));
    EXPECT_EQ(fader::fromColorRef(56320), QColor(0, 220, 0));
    EXPECT_EQ(fader::fromColorRef(0x00ff8040), QColor(0x40, 0x80, 0xff));
}

TEST(FaderColors, FadeFromBackgroundToTarget)
{
    // Each channel moves on its own from background to target by elapsed / duration, in whole
    // numbers. Yellow at 30 of 90 is 200 * 30 / 90 = 66. Grey to navy goes downwards and by
    // different amounts per channel, which a fade that assumes a black background would get wrong.
    const QColor black(0, 0, 0), yellow(200, 200, 0), grey(210, 210, 210), navy(0, 0, 60);
    const struct {
        QColor background, target;
        std::int64_t elapsed;
        int duration;
        QColor expected;
    } table[] = {
        { black, yellow, 0, 90, black },
        { black, yellow, 45, 90, QColor(100, 100, 0) },
        { black, yellow, 30, 90, QColor(66, 66, 0) },    // 66.66 truncated
        { black, yellow, 89, 90, QColor(197, 197, 0) },  // 197.77 truncated
        { black, yellow, 90, 90, yellow },
        { black, yellow, 500, 90, yellow },
        { black, yellow, 0, 0, yellow },                 // duration 0: full colour at once
        { grey, navy, 10, 25, QColor(126, 126, 150) },   // 210 - 10*210/25 = 126; 210 - 10*150/25 = 150
    };
    for (const auto& row : table)
        EXPECT_EQ(fader::fadedColor(row.background, row.target, row.elapsed, row.duration), row.expected)
            << row.elapsed << "/" << row.duration;
}

TEST(FaderColors, ShadowIsTheBackgroundDarkened)
{
    // Each channel loses 50 and stops at 0: 30 becomes 0 rather than wrapping round, 80 becomes 30
    // and 255 becomes 205.
    EXPECT_EQ(fader::shadowColor(QColor(210, 210, 210)), QColor(160, 160, 160));
    EXPECT_EQ(fader::shadowColor(QColor(0, 0, 0)), QColor(0, 0, 0));
    EXPECT_EQ(fader::shadowColor(QColor(30, 80, 255)), QColor(0, 30, 205));
}

TEST(FaderFont, BoldRedArialFromASpecification)
{
    CFaderFont font;
    // Thirteen numbers in the order of the Windows LOGFONT structure come first, then red, green
    // and blue, then the face name. Height is the first field, weight the fifth, quality the
    // twelfth, pitch and family the thirteenth. Writing the specification back must give the same
    // string.
    ASSERT_TRUE(font.SetFromSpecification(QStringLiteral("16,0,0,0,700,0,0,0,0,0,0,2,18,255,0,0,Arial")));
    EXPECT_EQ(font.m_nHeight, 16);
    EXPECT_EQ(font.m_nWeight, 700);
    EXPECT_EQ(font.m_nQuality, 2);
    EXPECT_EQ(font.m_nPitchAndFamily, 18);
    EXPECT_EQ(font.m_strFaceName, QStringLiteral("Arial"));
    EXPECT_EQ(font.Color(), QColor(255, 0, 0));
    EXPECT_EQ(font.Specification(), QStringLiteral("16,0,0,0,700,0,0,0,0,0,0,2,18,255,0,0,Arial"));
}

TEST(FaderFont, FaceNameIsTheRestOfTheString)
{
    CFaderFont font;
    // After the sixteenth comma splitting stops, so a comma inside the face name belongs to the
    // name. A negative height is accepted, unlike a negative flag.
    ASSERT_TRUE(font.SetFromSpecification(QStringLiteral("-20,0,0,0,400,1,1,0,0,0,0,2,18,1,2,3,Odd, Name")));
    EXPECT_EQ(font.m_strFaceName, QStringLiteral("Odd, Name"));
    EXPECT_EQ(font.m_nItalic, 1);
    EXPECT_EQ(font.m_nUnderline, 1);
}

TEST(FaderFont, MalformedSpecificationsChangeNothing)
{
    // Each string breaks one rule, and the bad field may come late: the 256 is the fourteenth. The
    // fields before it must not have been stored by then.
    const char* bad[] = {
        "",
        "16,0,0,0,700",                                 // too few fields
        "16,0,0,0,700,0,0,0,0,0,0,2,18,255,0,0",        // no face name field
        "16,0,0,0,bold,0,0,0,0,0,0,2,18,255,0,0,Arial", // not a number
        "16,0,0,0,700,0,0,0,0,0,0,2,18,256,0,0,Arial",  // colour beyond a byte
        "16,0,0,0,700,-1,0,0,0,0,0,2,18,255,0,0,Arial", // flag below a byte
    };
    for (const char* spec : bad) {
        // A font with known contents, made anew for each string, so that a partial change shows in
        // its specification and cannot carry over into the next case.
        CFaderFont font(QStringLiteral("Arial"), 25);
        const QString before = font.Specification();
        EXPECT_FALSE(font.SetFromSpecification(QString::fromLatin1(spec))) << spec;
        EXPECT_EQ(font.Specification(), before) << spec;
    }
}
