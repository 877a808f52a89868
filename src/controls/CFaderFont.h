#pragma once
// A font kept as its complete description, so that it can be rebuilt from a font
// specification string, plus the colour its text is drawn in.
//
// Specification: 17 fields separated by ",": height, width, escapement, orientation,
// weight, italic, underline, strike-out, character set, output precision, clip
// precision, quality, pitch and family, red, green, blue, face name (the rest of the
// string, commas included).  Height > 0 is the cell height in pixels, < 0 the character
// height; weight 400 is normal and 700 bold.

#include <QColor>
#include <QFont>
#include <QString>

class CFaderFont {
public:
    CFaderFont() = default;
    CFaderFont(const QString& faceName, int height);

    // Replaces the whole description and the colour.  A malformed specification (fewer
    // than 17 fields, a number that does not parse or does not fit its field) changes
    // nothing and returns false.
    bool SetFromSpecification(const QString& specification);
    QString Specification() const;

    // The Qt font for this description, in the skin's font family: the face name is kept
    // in the description only.
    QFont Font() const;
    QColor Color() const { return m_color; }

    int m_nHeight = 0;
    int m_nWidth = 0;
    int m_nEscapement = 0;
    int m_nOrientation = 0;
    int m_nWeight = 400;
    int m_nItalic = 0;
    int m_nUnderline = 0;
    int m_nStrikeOut = 0;
    int m_nCharSet = 0;
    int m_nOutPrecision = 0;
    int m_nClipPrecision = 0;
    int m_nQuality = 2;
    int m_nPitchAndFamily = 18;
    QString m_strFaceName;
    QColor m_color = Qt::black;
};
