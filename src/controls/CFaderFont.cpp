#include "controls/CFaderFont.h"

#include "resources/SkinFont.h"

#include <QFontMetrics>
#include <QStringList>

namespace {

constexpr int kFields = 17;

// Quality values of a font description.
constexpr int kNonAntialiasedQuality = 3;
constexpr int kAntialiasedQuality = 4;

} // namespace

CFaderFont::CFaderFont(const QString& faceName, int height)
    : m_nHeight(height)
    , m_strFaceName(faceName)
{
}

bool CFaderFont::SetFromSpecification(const QString& specification)
{
    const QStringList parts = specification.split(QLatin1Char(','));
    if (parts.size() < kFields)
        return false;
    int values[kFields - 1];
    for (int i = 0; i < kFields - 1; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
        // Fields 5..15 are bytes (flags, character set, precisions, quality, family, colour).
        if (i >= 5 && (values[i] < 0 || values[i] > 255))
            return false;
    }
    m_nHeight = values[0];
    m_nWidth = values[1];
    m_nEscapement = values[2];
    m_nOrientation = values[3];
    m_nWeight = values[4];
    m_nItalic = values[5];
    m_nUnderline = values[6];
    m_nStrikeOut = values[7];
    m_nCharSet = values[8];
    m_nOutPrecision = values[9];
    m_nClipPrecision = values[10];
    m_nQuality = values[11];
    m_nPitchAndFamily = values[12];
    m_color = QColor(values[13], values[14], values[15]);
    m_strFaceName = parts.mid(kFields - 1).join(QLatin1Char(','));
    return true;
}

QString CFaderFont::Specification() const
{
    QStringList parts;
    for (int v : { m_nHeight, m_nWidth, m_nEscapement, m_nOrientation, m_nWeight, m_nItalic, m_nUnderline,
                   m_nStrikeOut, m_nCharSet, m_nOutPrecision, m_nClipPrecision, m_nQuality, m_nPitchAndFamily,
                   m_color.red(), m_color.green(), m_color.blue() })
        parts << QString::number(v);
    parts << m_strFaceName;
    return parts.join(QLatin1Char(','));
}

QFont CFaderFont::Font() const
{
    // The skin's family whatever the face name says: the names in descriptions ("Arial")
    // are not fonts this system has, and fallback differs from machine to machine.
    QFont font;
    font.setFamilies(skin::fontFamilies());
    font.setWeight(QFont::Weight(m_nWeight <= 0 ? 400 : qBound(1, m_nWeight, 1000)));
    font.setItalic(m_nItalic != 0);
    font.setUnderline(m_nUnderline != 0);
    font.setStrikeOut(m_nStrikeOut != 0);
    if (m_nQuality == kNonAntialiasedQuality)
        font.setStyleStrategy(QFont::NoAntialias);
    else if (m_nQuality == kAntialiasedQuality)
        font.setStyleStrategy(QFont::PreferAntialias);
    // A negative height is the character height, which is what a pixel size means; a
    // positive one is the cell height (ascent + descent), found by measuring.
    if (m_nHeight < 0) {
        font.setPixelSize(-m_nHeight);
    } else {
        const int cell = m_nHeight == 0 ? 16 : m_nHeight;
        font.setPixelSize(cell);
        const int measured = QFontMetrics(font).height();
        if (measured > cell)
            font.setPixelSize(qMax(1, cell * cell / measured));
    }
    return font;
}
